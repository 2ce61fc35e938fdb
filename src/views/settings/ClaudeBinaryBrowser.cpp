/*
 * Wraps Qt's file dialog: the empty string it returns on cancel becomes no value, so a caller has
 * one optional to test.
 */
#include "ClaudeBinaryBrowser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

std::optional<QString> ClaudeBinaryBrowser::choose(QWidget* parent, const QString& message)
{
    const QString path = QFileDialog::getOpenFileName(parent, message, startFolder());
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QString ClaudeBinaryBrowser::startFolder()
{
    const QString userBin = QDir::homePath() + QStringLiteral("/.local/bin");
    return QFileInfo(userBin).isDir() ? userBin : QStringLiteral("/usr/local/bin");
}
