#pragma once

// Labels show their text as plain text unless their code asks for markup. A QLabel left in its
// default format renders any text that looks like HTML as HTML, and most labels show names, file
// contents, tool output or what the user typed: an `<img src=...>` there would load a file. Installed
// on the application, this makes every label (tooltips and message boxes included) that still has
// Qt::AutoText when it is first polished, which is before it is measured or drawn, take
// Qt::PlainText. A label whose markup is ours sets Qt::RichText itself and escapes what it embeds.
namespace PlainTextLabels {

// Installs the rule on the running application; installing again changes nothing.
void install();

}  // namespace PlainTextLabels
