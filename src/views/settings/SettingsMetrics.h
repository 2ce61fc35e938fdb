#pragma once

// The measures the settings screens are laid out with, in device-independent pixels.
namespace SettingsMetrics {

// The widest the columns and the section get; a narrower pane takes from the margins and the flexible
// fields first, then from the tab column down to what its labels need.
constexpr int tabColumnWidth = 170;
constexpr int contentColumnWidth = 704;
constexpr int sectionWidth = 640;
// A row's label column and the space after it; help texts under a row start at their sum.
constexpr int rowLabelWidth = 110;
constexpr int rowSpacing = 8;
constexpr int controlIndent = rowLabelWidth + rowSpacing;

constexpr int headingFontSize = 17;
constexpr int bodyFontSize = 13;
constexpr int groupTitleFontSize = 11;
constexpr int captionFontSize = 11;

}  // namespace SettingsMetrics
