#include "SessionPresetService.h"

#include "Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const Logger kLog(QStringLiteral("SessionPresetService"));

}  // namespace

QString SessionPresetService::filePath()
{
    return QDir::homePath() + QStringLiteral("/.claude/quillmere/session-presets.json");
}

QList<SessionPreset> SessionPresetService::loadPresets() const
{
    const QString path = filePath();
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        kLog.info(QStringLiteral("Failed to load presets: ") + file.errorString());
        return {};
    }
    QString error;
    const auto presets = SessionPreset::decodeList(file.readAll(), &error);
    if (!presets) {
        kLog.info(QStringLiteral("Failed to load presets: ") + error);
        return {};
    }
    return *presets;
}
