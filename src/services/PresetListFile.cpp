#include "PresetListFile.h"

PresetListFile::PresetListFile(QString path, const Logger& log) : m_path(std::move(path)), m_log(log) {}
