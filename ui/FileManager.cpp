/*
 * Shows a path in the file manager: it first asks over the session bus for the folder to be shown
 * or the file to be selected, waiting up to 3 seconds. If there is no bus, or the call gets no
 * proper reply, it falls back to opening the folder with the desktop's default handler.
 */
#include "FileManager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace scovadoc {

void OpenFolder(const std::string& path) {
  const QFileInfo info(QString::fromStdString(path));
  const bool isFolder = info.isDir();
  // For a file, its containing folder is the one that must exist and the one used by the fallback.
  const QString folder = isFolder ? info.absoluteFilePath() : info.absolutePath();
  if (!QFileInfo(folder).isDir()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1",
                                                       isFolder ? "ShowFolders" : "ShowItems");
    // The interface takes a list of URIs and a startup id, sent here as an empty string.
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // Blocks for at most 3000 ms; an error reply or a timeout leads to the fallback below.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace scovadoc
