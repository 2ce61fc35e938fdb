#pragma once

#include <QByteArray>
#include <QString>

// The Markdown preview's page: one HTML document with the app's style rules, the code style sheet, the
// renderer script, the highlighter's text (run by the page when it first colours code) and the Markdown
// text inlined. Only scripts that carry the page's nonce run, so HTML inside the Markdown (an
// `<img onerror>`, a `<script>`) stays inert.
namespace MarkdownPage {

// The scripts and the code style sheet that the page inlines. An empty text leaves its part out.
struct Assets {
    QString markedScript;
    QString highlightScript;
    QString codeStyleSheet;
};

// The bundled assets as read from `resourcesDirectory` now: `github-dark.min.css` for a dark page,
// else `github.min.css`. A missing or unreadable file gives an empty text.
Assets readAssets(const QString& resourcesDirectory, bool dark);

struct Colors {
    // The page background, "#RRGGBB".
    QString surface;
    bool dark = true;
};

// The complete page for `markdown`. `nonce` marks the page's own scripts in its security policy. The
// page's `showMarkdown(text)` replaces what it shows with another Markdown text (see handOverScript()).
QString build(const QString& markdown, const Colors& colors, const Assets& assets, const QByteArray& nonce);

// A script that shows `markdown` in a page of build(), for a text too large to load inline: it goes in
// as a JSON string, never as markup or code. Its value is how many headings the page then shows.
QString handOverScript(const QString& markdown);

// Whether the page may show `markdown` at all: at most 2 MB of UTF-8.
bool fitsPreview(const QString& markdown);

// A fresh random nonce for one page.
QByteArray makeNonce();

// `text` as a JSON array literal holding it, safe to stand inside a script element: no "<" (so no
// "</script>" or "<!--"), no "/" and no line or paragraph separator appears unescaped.
QString scriptLiteral(const QString& text);

// Pages handed straight to the web view travel as a data URL, which the engine refuses above 2 MB.
bool fitsInlineLoad(const QString& page);

}  // namespace MarkdownPage
