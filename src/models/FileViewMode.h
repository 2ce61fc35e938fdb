#pragma once

// Whether a tab whose file has a preview shows its source or the preview.
enum class FileViewMode { Source, Preview };
