#include "ShellPresetService.h"

#include "AtomicFile.h"
#include "Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const Logger kLog(QStringLiteral("ShellPresetService"));

}  // namespace

QString ShellPresetService::filePath()
{
    return QDir::homePath() + QStringLiteral("/.claude/quillmere/shell-presets.json");
}

QList<ShellPreset> ShellPresetService::loadPresets() const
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
    const auto presets = ShellPreset::decodeList(file.readAll(), &error);
    if (!presets) {
        kLog.info(QStringLiteral("Failed to load presets: ") + error);
        return {};
    }
    return *presets;
}

void ShellPresetService::savePresets(const QList<ShellPreset>& presets) const
{
    QString error;
    if (!AtomicFile::write(filePath(), ShellPreset::encodeList(presets), &error))
        kLog.info(QStringLiteral("Failed to save presets: ") + error);
}
