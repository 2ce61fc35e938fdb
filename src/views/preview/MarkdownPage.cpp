#include "MarkdownPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace MarkdownPage {

namespace {

constexpr qsizetype kDataUrlLimit = 2 * 1024 * 1024;
// Larger Markdown takes the page's renderer more than a second or two.
constexpr qsizetype kMaxPreviewBytes = 2 * 1024 * 1024;

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// A bundled script or style sheet is our own text, but a closing tag inside it would still end its
// element early; the escaped form means the same to the script or style parser.
QString withoutClosingTag(QString text, const QString& tag)
{
    static const QRegularExpression script(QStringLiteral("</(script)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression style(QStringLiteral("</(style)"), QRegularExpression::CaseInsensitiveOption);
    return text.replace(tag == QLatin1String("script") ? script : style, QStringLiteral("<\\/\\1"));
}

QString styleRules(const Colors& colors)
{
    const bool dark = colors.dark;
    const QString text = dark ? QStringLiteral("#e6e6e6") : QStringLiteral("#1f1f1f");
    const QString border = dark ? QStringLiteral("#3a3a3a") : QStringLiteral("#e1e4e8");
    const QString link = dark ? QStringLiteral("#58a6ff") : QStringLiteral("#0969da");
    const QString codeBackground = dark ? QStringLiteral("rgba(255,255,255,0.06)") : QStringLiteral("rgba(0,0,0,0.05)");
    const QString quote = dark ? QStringLiteral("#9a9a9a") : QStringLiteral("#6a6a6a");
    QString rules;
    rules += QStringLiteral("html, body {\n  margin: 0;\n  padding: 0;\n  background: %1;\n  color: %2;\n"
                            "  font-family: -apple-system, BlinkMacSystemFont, \"Helvetica Neue\", Arial, sans-serif;\n"
                            "  font-size: 14px;\n  line-height: 1.6;\n  -webkit-font-smoothing: antialiased;\n}\n")
                 .arg(colors.surface, text);
    rules += QStringLiteral("#content {\n  padding: 24px 32px;\n  max-width: 880px;\n  margin: 0 auto;\n}\n");
    rules += QStringLiteral("h1, h2, h3, h4, h5, h6 { font-weight: 600; margin-top: 24px; margin-bottom: 12px; }\n");
    rules += QStringLiteral("h1 { font-size: 1.8em; border-bottom: 1px solid %1; padding-bottom: 0.3em; }\n").arg(border);
    rules += QStringLiteral("h2 { font-size: 1.4em; border-bottom: 1px solid %1; padding-bottom: 0.3em; }\n").arg(border);
    rules += QStringLiteral("h3 { font-size: 1.15em; }\n");
    rules += QStringLiteral("p { margin: 0 0 12px; }\n");
    rules += QStringLiteral("a { color: %1; text-decoration: none; }\n").arg(link);
    rules += QStringLiteral("a:hover { text-decoration: underline; }\n");
    rules += QStringLiteral("code { font-family: ui-monospace, SFMono-Regular, Menlo, Monaco, monospace; font-size: 0.9em; "
                            "background: %1; padding: 2px 5px; border-radius: 4px; }\n")
                 .arg(codeBackground);
    rules += QStringLiteral("pre { background: %1; padding: 12px 14px; border-radius: 6px; overflow-x: auto; }\n").arg(codeBackground);
    rules += QStringLiteral("pre code { background: transparent; padding: 0; border-radius: 0; font-size: 0.875em; line-height: 1.5; }\n");
    rules += QStringLiteral("blockquote { margin: 0 0 12px; padding: 0 14px; color: %1; border-left: 3px solid %2; }\n").arg(quote, border);
    rules += QStringLiteral("ul, ol { padding-left: 1.6em; margin: 0 0 12px; }\n");
    rules += QStringLiteral("li { margin: 4px 0; }\n");
    rules += QStringLiteral("table { border-collapse: collapse; margin: 0 0 12px; }\n");
    rules += QStringLiteral("th, td { border: 1px solid %1; padding: 6px 12px; }\n").arg(border);
    rules += QStringLiteral("th { background: %1; font-weight: 600; }\n").arg(codeBackground);
    rules += QStringLiteral("img { max-width: 100%; }\n");
    rules += QStringLiteral("hr { border: 0; border-top: 1px solid %1; margin: 20px 0; }\n").arg(border);
    rules += QStringLiteral("input[type=\"checkbox\"] { margin-right: 6px; }\n");
    rules += QStringLiteral("::selection { background: rgba(88, 166, 255, 0.35); }\n");
    return rules;
}

// Only scripts with the nonce run; images, fonts and media may come from files (the web view lets
// only the Markdown file's own folder through) and data URLs; nothing connects, frames or submits.
QString securityPolicy(const QByteArray& nonce)
{
    return QStringLiteral("default-src 'none'; script-src 'nonce-%1'; style-src 'unsafe-inline'; "
                          "img-src file: data:; media-src file: data:; font-src file: data:; "
                          "connect-src 'none'; frame-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'")
        .arg(QString::fromLatin1(nonce));
}

}  // namespace

Assets readAssets(const QString& resourcesDirectory, bool dark)
{
    const QString folder = resourcesDirectory + QLatin1Char('/');
    return Assets {readText(folder + QStringLiteral("marked.min.js")), readText(folder + QStringLiteral("highlight.min.js")),
                   readText(folder + (dark ? QStringLiteral("github-dark.min.css") : QStringLiteral("github.min.css")))};
}

QString scriptLiteral(const QString& text)
{
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact));
    QString escaped;
    escaped.reserve(json.size() + json.size() / 8);
    for (const QChar c : json) {
        switch (c.unicode()) {
        case '<': escaped += QStringLiteral("\\u003c"); break;
        case '>': escaped += QStringLiteral("\\u003e"); break;
        case '/': escaped += QStringLiteral("\\/"); break;
        case 0x2028: escaped += QStringLiteral("\\u2028"); break;
        case 0x2029: escaped += QStringLiteral("\\u2029"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString build(const QString& markdown, const Colors& colors, const Assets& assets, const QByteArray& nonce)
{
    const QString nonceAttribute = QStringLiteral(" nonce=\"%1\"").arg(QString::fromLatin1(nonce));
    const QString marked = withoutClosingTag(assets.markedScript, QStringLiteral("script"));
    const QString highlight = withoutClosingTag(assets.highlightScript, QStringLiteral("script"));
    const QString codeStyle = withoutClosingTag(assets.codeStyleSheet, QStringLiteral("style"));
    QString page;
    page.reserve(4096 + marked.size() + highlight.size() + codeStyle.size() + markdown.size() * 11 / 10);
    page += QStringLiteral("<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    page += QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">\n").arg(securityPolicy(nonce));
    page += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<style>\n");
    page += codeStyle;
    page += QLatin1Char('\n');
    page += styleRules(colors);
    page += QStringLiteral("</style>\n</head>\n<body>\n<div id=\"content\"></div>\n");
    page += QStringLiteral("<script%1>").arg(nonceAttribute) + marked + QStringLiteral("</script>\n");
    page += QStringLiteral("<script%1>").arg(nonceAttribute) + highlight + QStringLiteral("</script>\n");
    page += QStringLiteral("<script%1>\n").arg(nonceAttribute);
    page += QStringLiteral("(function () {\n");
    page += QStringLiteral("  var md = ") + scriptLiteral(markdown) + QStringLiteral("[0];\n");
    // Code is coloured once, as the renderer meets it; each block then takes the theme's code class.
    page += QStringLiteral(
        "  marked.setOptions({\n"
        "    gfm: true,\n"
        "    breaks: false,\n"
        "    highlight: function (code, lang) {\n"
        "      try {\n"
        "        if (lang && hljs.getLanguage(lang)) {\n"
        "          return hljs.highlight(code, { language: lang, ignoreIllegals: true }).value;\n"
        "        }\n"
        "        return hljs.highlightAuto(code).value;\n"
        "      } catch (e) {\n"
        "        return code;\n"
        "      }\n"
        "    }\n"
        "  });\n"
        // A long text is shown in pieces that start at headings outside code, the first at once and
        // each later one in a task of its own, so that the first screen is drawn before the rest is
        // parsed and laid out. Link definitions go with every piece, as they hold for the whole text.
        "  var waiting = [];\n"
        "  var showing = 0;\n"
        "  function piecesOf(text) {\n"
        "    var lines = text.split('\\n');\n"
        "    var pieces = [];\n"
        "    var definitions = [];\n"
        "    var piece = [];\n"
        "    var size = 0;\n"
        "    var fence = null;\n"
        "    for (var i = 0; i < lines.length; ++i) {\n"
        "      var line = lines[i];\n"
        "      var marker = /^ {0,3}(`{3,}|~{3,})/.exec(line);\n"
        "      if (marker && (fence === null || (marker[1][0] === fence[0] && marker[1].length >= fence.length))) {\n"
        "        fence = fence === null ? marker[1] : null;\n"
        "      } else if (fence === null) {\n"
        "        if (size >= (pieces.length ? 131072 : 8192) && /^ {0,3}#{1,6}(\\s|$)/.test(line)) {\n"
        "          pieces.push(piece.join('\\n'));\n"
        "          piece = [];\n"
        "          size = 0;\n"
        "        }\n"
        "        if (/^ {0,3}\\[[^\\]]+\\]:/.test(line)) definitions.push(line);\n"
        "      }\n"
        "      piece.push(line);\n"
        "      size += line.length + 1;\n"
        "    }\n"
        "    pieces.push(piece.join('\\n'));\n"
        "    var shared = definitions.length ? '\\n\\n' + definitions.join('\\n') + '\\n' : '';\n"
        "    return pieces.length > 1 && shared ? pieces.map(function (part) { return part + shared; }) : pieces;\n"
        "  }\n"
        "  function append(content, text) {\n"
        "    var piece = document.createElement('template');\n"
        "    piece.innerHTML = marked.parse(text);\n"
        "    piece.content.querySelectorAll('pre code').forEach(function (el) {\n"
        "      el.classList.add('hljs');\n"
        "    });\n"
        "    content.appendChild(piece.content);\n"
        "  }\n"
        "  window.afterMarkdown = function (done) {\n"
        "    if (showing) waiting.push(done); else done();\n"
        "  };\n"
        "  window.showMarkdown = function (text) {\n"
        "    var content = document.getElementById('content');\n"
        "    var pieces = piecesOf(text);\n"
        "    var run = ++showing;\n"
        "    content.innerHTML = '';\n"
        "    append(content, pieces[0]);\n"
        "    var next = 1;\n"
        "    function more() {\n"
        "      if (run !== showing) return;\n"
        "      if (next < pieces.length) {\n"
        "        append(content, pieces[next++]);\n"
        "        setTimeout(more, 0);\n"
        "        return;\n"
        "      }\n"
        "      showing = 0;\n"
        "      var done = waiting;\n"
        "      waiting = [];\n"
        "      done.forEach(function (f) { f(); });\n"
        "    }\n"
        "    if (pieces.length > 1) setTimeout(more, 0); else more();\n"
        "    return pieces.length;\n"
        "  };\n"
        "  window.showMarkdown(md);\n");
    page += QStringLiteral("})();\n</script>\n</body>\n</html>");
    return page;
}

QByteArray makeNonce()
{
    QByteArray bytes(18, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / int(sizeof(quint32)));
    // 18 bytes fill 4 words and 2 bytes more; the tail is made random too.
    bytes[16] = char(QRandomGenerator::system()->generate());
    bytes[17] = char(QRandomGenerator::system()->generate());
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString handOverScript(const QString& markdown)
{
    return QStringLiteral("window.showMarkdown(") + scriptLiteral(markdown) + QStringLiteral("[0]);");
}

bool fitsPreview(const QString& markdown)
{
    // Every UTF-16 unit is at most three bytes of UTF-8: most texts are judged without a copy.
    if (markdown.size() * 3 <= kMaxPreviewBytes)
        return true;
    return markdown.size() <= kMaxPreviewBytes && markdown.toUtf8().size() <= kMaxPreviewBytes;
}

bool fitsInlineLoad(const QString& page)
{
    // The engine's data URL is the percent-encoded page or, in some versions, its base64 form; the
    // larger of the two must stay under the limit, with room for the URL's own prefix.
    const QByteArray bytes = page.toUtf8();
    const qsizetype base64 = (bytes.size() + 2) / 3 * 4;
    if (base64 + 64 > kDataUrlLimit)
        return false;
    return bytes.toPercentEncoding().size() + 64 <= kDataUrlLimit;
}

}  // namespace MarkdownPage
