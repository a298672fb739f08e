// Opening an address of the maker's site (download page, donation page) in the
// user's web browser. Only web addresses are opened: the addresses come from
// the settings file, and another scheme could start any program.
#pragma once

#include <QUrl>
#include <functional>
#include <string>

namespace scovadoc {

// Opens an address; true when it was handed over. The system's way is
// QDesktopServices::openUrl; tests put a recorder in its place.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener SystemUrlOpener();

// The address as a URL when it is an http or https address with a host; an
// empty URL otherwise.
QUrl WebAddress(const std::string& address);

// Opens `address` with `open`. An address that is not a web address opens
// nothing and shows standard message 0 saying so; false then.
bool OpenWebAddress(const std::string& address, const UrlOpener& open);

}  // namespace scovadoc
