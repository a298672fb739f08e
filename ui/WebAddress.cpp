/*
 * Turns an address string into a URL only when it is an http or https address with a host, and
 * hands such URLs to a replaceable opener; any other address gets standard message 0.
 */
#include "WebAddress.h"

#include <QDesktopServices>

#include "UserInterface.h"

namespace scovadoc {

UrlOpener SystemUrlOpener() {
  return [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

QUrl WebAddress(const std::string& address) {
  const QUrl url(QString::fromStdString(address).trimmed(), QUrl::TolerantMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != "http" && scheme != "https") || url.host().isEmpty()) return {};
  return url;
}

bool OpenWebAddress(const std::string& address, const UrlOpener& open) {
  const QUrl url = WebAddress(address);
  if (url.isEmpty()) {
    ShowStandardMessage(0, "Indirizzo non valido: \"" + address + "\"");
    return false;
  }
  return open(url);
}

}  // namespace scovadoc
