/*
 * Builds one HTML page that shows Markdown in a web view, and decides how the text can reach it.
 * build() joins the security policy, style rules and bundled assets with a script that cuts the
 * text into pieces, parses them and puts them on the page in order. The text goes in as a literal
 * from scriptLiteral(), either inside the page or later through handOverScript(). The two size
 * checks measure different things: fitsPreview() the Markdown itself, fitsInlineLoad() the
 * finished page in its encoded form. One nonce must serve both the policy and the scripts of a
 * page, so build() takes it once.
 */
#include "MarkdownPage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace MarkdownPage {

namespace {

// Counted over the encoded URL, not over the page: encoding can triple a page's length, so one
// well below this size may still be refused.
constexpr qsizetype kDataUrlLimit = 2 * 1024 * 1024;
// Larger Markdown takes the page's renderer more than a second or two.
constexpr qsizetype kMaxPreviewBytes = 2 * 1024 * 1024;

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Bytes that are not valid UTF-8 become replacement characters; they do not fail the read.
    return QString::fromUtf8(file.readAll());
}

// A bundled script or style sheet is our own text, but a closing tag inside it would still end its
// element early; the escaped form means the same to the script or style parser.
QString withoutClosingTag(QString text, const QString& tag)
{
    // Both patterns are compiled once and kept for later pages. The tag name is captured so that
    // the replacement puts it back in the letter case it was found in: "</SCRIPT" becomes
    // "<\/SCRIPT".
    static const QRegularExpression script(QStringLiteral("</(script)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression style(QStringLiteral("</(style)"), QRegularExpression::CaseInsensitiveOption);
    // A tag other than "script" gets the style pattern, so a third kind of element would need a
    // pattern of its own.
    return text.replace(tag == QLatin1String("script") ? script : style, QStringLiteral("<\\/\\1"));
}

// build() puts these rules after the code style sheet in the same style element, so where both set
// a property with equal weight, these win.
QString styleRules(const Colors& colors)
{
    const bool dark = colors.dark;
    const QString text = dark ? QStringLiteral("#e6e6e6") : QStringLiteral("#1f1f1f");
    const QString border = dark ? QStringLiteral("#3a3a3a") : QStringLiteral("#e1e4e8");
    const QString link = dark ? QStringLiteral("#58a6ff") : QStringLiteral("#0969da");
    const QString codeBackground = dark ? QStringLiteral("rgba(255,255,255,0.06)") : QStringLiteral("rgba(0,0,0,0.05)");
    const QString quote = dark ? QStringLiteral("#9a9a9a") : QStringLiteral("#6a6a6a");
    QString rules;
    // The engine draws its form controls light unless told the page is dark, and its scroll bars light
    // whatever it is told: a dark page colours its own.
    rules += QStringLiteral(":root { color-scheme: %1; }\n").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
    // Once a page styles the scroll bar, the engine no longer draws its native one, so track,
    // thumb, hover and corner are set together.
    if (dark) {
        rules += QStringLiteral("::-webkit-scrollbar { width: 12px; height: 12px; background: %1; }\n").arg(colors.surface);
        // The border has the page's own colour and so looks like empty space: 3 pixels on either
        // side of a 12 pixel bar leave a thumb 6 pixels wide.
        rules += QStringLiteral("::-webkit-scrollbar-thumb { background: rgba(255,255,255,0.22); border-radius: 6px; "
                                "border: 3px solid %1; }\n")
                     .arg(colors.surface);
        rules += QStringLiteral("::-webkit-scrollbar-thumb:hover { background: rgba(255,255,255,0.34); }\n");
        rules += QStringLiteral("::-webkit-scrollbar-corner { background: %1; }\n").arg(colors.surface);
    }
    rules += QStringLiteral("html, body {\n  margin: 0;\n  padding: 0;\n  background: %1;\n  color: %2;\n"
                            "  font-family: -apple-system, BlinkMacSystemFont, \"Helvetica Neue\", Arial, sans-serif;\n"
                            "  font-size: 14px;\n  line-height: 1.6;\n  -webkit-font-smoothing: antialiased;\n}\n")
                 .arg(colors.surface, text);
    // The page's script looks this id up to add its pieces, and build() writes the matching div; a
    // change of name must reach all three places.
    rules += QStringLiteral("#content {\n  padding: 24px 32px;\n  max-width: 880px;\n  margin: 0 auto;\n}\n");
    rules += QStringLiteral("h1, h2, h3, h4, h5, h6 { font-weight: 600; margin-top: 24px; margin-bottom: 12px; }\n");
    // Sizes in em follow the body's 14 pixels, so 1.8em is 25.2 pixels. The padding counts from
    // the heading's own size: 0.3 of 25.2 is about 7.6 pixels.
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
    // The script gives this class to the pieces after the first. Under another name they would all
    // be laid out at once, and the heights the script sets on them would have no use.
    rules += QStringLiteral(".part { content-visibility: auto; }\n");
    rules += QStringLiteral("::selection { background: rgba(88, 166, 255, 0.35); }\n");
    return rules;
}

// Only scripts with the nonce run, and workers only from blob URLs, which only those scripts can make
// (the page's helpers, from its own scripts' text); images, fonts and media may come from files (the
// web view lets only the Markdown file's own folder through) and data URLs; nothing connects, frames
// or submits.
QString securityPolicy(const QByteArray& nonce)
{
    // The default refuses each kind of load not named after it, but base-uri and form-action do
    // not fall back to it and must be spelled out. Inline styles are allowed as a whole because
    // build()'s style element carries no nonce. Adding a nonce to style-src would make the engine
    // ignore 'unsafe-inline' and so drop the style attributes in the Markdown's HTML.
    return QStringLiteral("default-src 'none'; script-src 'nonce-%1'; worker-src blob:; style-src 'unsafe-inline'; "
                          "img-src file: data:; media-src file: data:; font-src file: data:; "
                          "connect-src 'none'; frame-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'")
        .arg(QString::fromLatin1(nonce));
}

// The page's own script after `md`, the text it shows first. A long text is shown in pieces that start
// at headings outside code: the first at once, so that the first screen is drawn before the rest is
// parsed, and the others as they are parsed. Once the first is on the page, helper workers, made from
// the page's own renderer and highlighter, parse later pieces while the page parses the first piece
// nobody has taken yet; pieces still go onto the page in order. Link definitions go with every piece, as
// they hold for the whole text.
const char* const kShowScript = R"JS(
  // Code is coloured once, as the renderer meets it; each block then takes the theme's code class.
  function useOptions() {
    marked.setOptions({
      gfm: true,
      breaks: false,
      highlight: function (code, lang) {
        try {
          if (lang && hljs.getLanguage(lang)) {
            return hljs.highlight(code, { language: lang, ignoreIllegals: true }).value;
          }
          return hljs.highlightAuto(code).value;
        } catch (e) {
          return code;
        }
      }
    });
  }
  function answer(event) {
    self.postMessage(marked.parse(event.data));
  }
  useOptions();
  // The renderer's text, taken while the page holds no other script, and the highlighter's.
  var renderer = document.scripts[0].text + '\n;\n' + highlighterSource;
  // The highlighter is read when the page first colours code rather than while it loads, which the
  // first screen of a long text waits for; like the page's own scripts it carries their nonce.
  var nonce = document.currentScript.nonce;
  // The document's own head and functions, taken before the text is on the page: an element of its HTML
  // named like one of them (an image named createElement) would stand in for it on the document.
  var head = document.head;
  var createElement = document.createElement.bind(document);
  var elementById = document.getElementById.bind(document);
  var highlighterRead = false;
  function parseColoured(text) {
    // A flag of its own, not the highlighter's name: an element of the text's HTML with that id would
    // stand in for it.
    if (text && !highlighterRead) {
      highlighterRead = true;
      var script = createElement('script');
      script.nonce = nonce;
      script.text = highlighterSource;
      head.appendChild(script);
    }
    return marked.parse(text);
  }
  // One pass over the text for the lines that matter here: fences, headings and link definitions.
  function piecesOf(text) {
    var marks = /^ {0,3}(?:(`{3,}|~{3,})|(#{1,6})(?=\s|$)|\[[^\]\n]+\]:)/gm;
    var pieces = [];
    var definitions = [];
    var start = 0;
    var fence = null;
    var mark;
    while ((mark = marks.exec(text)) !== null) {
      if (mark[1]) {
        if (fence === null || (mark[1][0] === fence[0] && mark[1].length >= fence.length)) fence = fence === null ? mark[1] : null;
      } else if (fence === null && mark[2]) {
        if (mark.index - start >= (pieces.length ? 32768 : 8192)) {
          pieces.push(text.slice(start, mark.index - 1));
          start = mark.index;
        }
      } else if (fence === null) {
        var end = text.indexOf('\n', mark.index);
        definitions.push(text.slice(mark.index, end < 0 ? text.length : end));
      }
    }
    pieces.push(text.slice(start));
    var shared = definitions.length ? '\n\n' + definitions.join('\n') + '\n' : '';
    return pieces.length > 1 && shared ? pieces.map(function (part) { return part + shared; }) : pieces;
  }

  // Later pieces are laid out only near the screen; each keeps the height it last had there, or until
  // then a guess from its length, so the scroll bar stays still while pieces come and go.
  var keepHeight = typeof ResizeObserver === 'function' ? new ResizeObserver(function (entries) {
    entries.forEach(function (entry) {
      entry.target.style.containIntrinsicSize = '0 ' + entry.contentRect.height + 'px';
    });
  }) : null;
  function fragment(html) {
    var piece = createElement('template');
    piece.innerHTML = html;
    piece.content.querySelectorAll('pre code').forEach(function (el) {
      el.classList.add('hljs');
    });
    return piece;
  }
  function append(run, index, html) {
    var content = elementById('content');
    var piece = fragment(html);
    if (index === 0) {
      if (run.plainFirst) run.plainFirst = Array.prototype.slice.call(piece.content.childNodes);
      content.appendChild(piece.content);
      return;
    }
    if (!run.pixelsPerChar) run.pixelsPerChar = Math.max(0.05, content.scrollHeight / Math.max(1, run.pieces[0].length));
    var part = createElement('div');
    part.className = 'part';
    part.style.containIntrinsicSize = '0 ' + Math.round(run.pieces[index].length * run.pixelsPerChar) + 'px';
    part.appendChild(piece.content);
    content.appendChild(part);
    if (keepHeight) keepHeight.observe(part);
  }

  var current = null;
  var waiting = [];
  var helpers = null;
  function startHelpers() {
    if (helpers) return;
    helpers = [];
    try {
      var source = renderer + '\n;\n(' + useOptions + ')();\nself.onmessage = ' + answer + ';\n';
      var url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
      var count = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
      for (var i = 0; i < count; ++i) {
        var helper = new Worker(url);
        helper.onmessage = received;
        helper.onerror = failed;
        helper.job = null;
        helpers.push(helper);
      }
    } catch (e) {
    }
  }
  function take(run) {
    while (run.next < run.pieces.length && run.taken[run.next]) ++run.next;
    if (run.next >= run.pieces.length) return -1;
    run.taken[run.next] = true;
    return run.next++;
  }
  function feed(helper) {
    if (helper.job || !current) return;
    var index = take(current);
    if (index < 0) return;
    helper.job = { run: current, index: index };
    helper.postMessage(current.pieces[index]);
  }
  function received(event) {
    var helper = event.target;
    var job = helper.job;
    helper.job = null;
    if (job && job.run === current) {
      current.html[job.index] = event.data;
      flush();
    }
    feed(helper);
  }
  // A helper that fails is let go, and the page parses its piece itself.
  function failed(event) {
    event.preventDefault();
    var helper = event.target;
    var job = helper.job;
    helper.terminate();
    if (helpers.indexOf(helper) >= 0) helpers.splice(helpers.indexOf(helper), 1);
    if (job && job.run === current) {
      current.taken[job.index] = false;
      current.next = Math.min(current.next, job.index);
      setTimeout(function () { step(job.run); }, 0);
    }
  }
  function step(run) {
    if (run !== current) return;
    var index = take(run);
    if (index < 0) return;
    run.html[index] = parseColoured(run.pieces[index]);
    flush();
    setTimeout(function () { step(run); }, 0);
  }
  // The first piece of a long text goes on the page before the highlighter's first use, which is slow
  // (each language's rules are built then), and is put back coloured right after, before any later
  // piece: the page never shows uncoloured code beyond its first screen.
  function colourFirst(run) {
    var shown = run.plainFirst;
    if (!shown || shown === true) return;
    run.plainFirst = null;
    var content = elementById('content');
    var piece = fragment(parseColoured(run.pieces[0]));
    content.insertBefore(piece.content, shown.length ? shown[0] : content.firstChild);
    shown.forEach(function (node) { content.removeChild(node); });
  }
  function flush() {
    var run = current;
    while (run.shown < run.pieces.length && run.html[run.shown] !== undefined) {
      if (run.shown === 1) colourFirst(run);
      append(run, run.shown, run.html[run.shown]);
      run.html[run.shown++] = null;
    }
    if (run.shown < run.pieces.length) return;
    current = null;
    var done = waiting;
    waiting = [];
    done.forEach(function (f) { f(); });
  }
  window.afterMarkdown = function (done) {
    if (current) waiting.push(done); else done();
  };
  window.showMarkdown = function (text) {
    var pieces = piecesOf(text);
    var run = { pieces: pieces, html: [], taken: [true], next: 1, shown: 0, pixelsPerChar: 0, plainFirst: pieces.length > 1 };
    current = run;
    if (keepHeight) keepHeight.disconnect();
    elementById('content').innerHTML = '';
    run.html[0] = run.plainFirst ? marked.parse(pieces[0], { highlight: null }) : parseColoured(pieces[0]);
    flush();
    if (run === current) {
      // Helpers start only now, after the first screen is drawn: made earlier, they would take the
      // processor from it.
      setTimeout(function () {
        if (run !== current) return;
        startHelpers();
        helpers.forEach(feed);
        colourFirst(run);
      }, 0);
      setTimeout(function () { step(run); }, 0);
    }
    return pieces.length;
  };
  window.showMarkdown(md);
)JS";

}  // namespace

Assets readAssets(const QString& resourcesDirectory, bool dark)
{
    const QString folder = resourcesDirectory + QLatin1Char('/');
    // The texts must follow the order of the fields in Assets: all three are QStrings, so a swap
    // would still compile. MarkdownPreview reads them again for each render, so a changed file
    // counts from the next one.
    return Assets {readText(folder + QStringLiteral("marked.min.js")), readText(folder + QStringLiteral("highlight.min.js")),
                   readText(folder + (dark ? QStringLiteral("github-dark.min.css") : QStringLiteral("github.min.css")))};
}

QString scriptLiteral(const QString& text)
{
    // A JSON document has an array or an object at its top, so the text is wrapped in an array and
    // callers take it out with "[0]". JSON itself escapes quotes, backslashes and control
    // characters.
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray {text}).toJson(QJsonDocument::Compact));
    QString escaped;
    escaped.reserve(json.size() + json.size() / 8);
    for (const QChar c : json) {
        switch (c.unicode()) {
        case '<': escaped += QStringLiteral("\\u003c"); break;
        case '>': escaped += QStringLiteral("\\u003e"); break;
        // A backslash already in the text does no harm here: JSON has doubled it, so \/ arrives as
        // \\/ and leaves as \\\/, which reads back as \/ again.
        case '/': escaped += QStringLiteral("\\/"); break;
        // JSON allows these two separators raw inside a string, but older JavaScript ends the line
        // at them, which would break the literal.
        case 0x2028: escaped += QStringLiteral("\\u2028"); break;
        case 0x2029: escaped += QStringLiteral("\\u2029"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString build(const QString& markdown, const Colors& colors, const Assets& assets, const QByteArray& nonce)
{
    // The nonce goes unescaped into a double-quoted attribute and, in securityPolicy(), between
    // single quotes, so it must hold neither. The letters, digits, "-" and "_" that makeNonce()
    // gives keep to that.
    const QString nonceAttribute = QStringLiteral(" nonce=\"%1\"").arg(QString::fromLatin1(nonce));
    const QString marked = withoutClosingTag(assets.markedScript, QStringLiteral("script"));
    // Inlined as a string rather than as a script, so that the page can both run it later and copy
    // its text into the helpers' source. scriptLiteral() escapes each "<", so withoutClosingTag()
    // is not needed here.
    const QString highlight = scriptLiteral(assets.highlightScript);
    const QString codeStyle = withoutClosingTag(assets.codeStyleSheet, QStringLiteral("style"));
    QString page;
    // An estimate that saves most of the copying while the page grows; the extra tenth is for
    // characters that scriptLiteral() makes longer. Too low a guess costs only another allocation.
    page.reserve(4096 + marked.size() + highlight.size() + codeStyle.size() + markdown.size() * 11 / 10);
    page += QStringLiteral("<!doctype html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n");
    // A policy given in a meta element holds only for what comes after it, so it must stay ahead
    // of the styles and scripts.
    page += QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">\n").arg(securityPolicy(nonce));
    page += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<style>\n");
    // Appended, not passed through arg(), and so are the scripts and the Markdown below: a "%1"
    // inside one of them would be taken for a placeholder.
    page += codeStyle;
    page += QLatin1Char('\n');
    page += styleRules(colors);
    // The container must come before the scripts, as the last of them fills it while the page is
    // still being parsed.
    page += QStringLiteral("</style>\n</head>\n<body>\n<div id=\"content\"></div>\n");
    // This must stay the first script element of the page: the helpers' source takes the
    // renderer's text from document.scripts[0], and with another script ahead of it the workers
    // would have no renderer.
    page += QStringLiteral("<script%1>").arg(nonceAttribute) + marked + QStringLiteral("</script>\n");
    // A global that must be set before the page's own script, which reads it at once to put the
    // helpers' source together.
    page += QStringLiteral("<script%1>var highlighterSource = ").arg(nonceAttribute) + highlight + QStringLiteral("[0];</script>\n");
    page += QStringLiteral("<script%1>\n").arg(nonceAttribute);
    // The wrapping function keeps the script's names off the window. It sets only showMarkdown()
    // and afterMarkdown() there, for handOverScript() and for the preview's scroll script.
    page += QStringLiteral("(function () {\n");
    // MarkdownPreview passes an empty text when the real one follows by handOverScript(). It makes
    // a single empty piece, for which the highlighter is not read, and the page stands ready for
    // showMarkdown().
    page += QStringLiteral("  var md = ") + scriptLiteral(markdown) + QStringLiteral("[0];\n");
    // The script cuts at a heading once at least 8192 characters lie before it, and after that
    // once a piece has 32768. In a text of 100000 characters with a heading every 1000, the cuts
    // fall at 9000, 42000 and 75000, which makes four pieces. A text without such a heading stays
    // in one piece, is coloured at once and starts no helpers.
    page += QString::fromUtf8(kShowScript);
    page += QStringLiteral("})();\n</script>\n</body>\n</html>");
    return page;
}

QByteArray makeNonce()
{
    QByteArray bytes(18, Qt::Uninitialized);
    // The numbers come from the operating system's generator: if HTML in the Markdown could
    // foresee the nonce, its own scripts would run.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / int(sizeof(quint32)));
    // 18 bytes fill 4 words and 2 bytes more; the tail is made random too.
    bytes[16] = char(QRandomGenerator::system()->generate());
    bytes[17] = char(QRandomGenerator::system()->generate());
    // As 18 is a multiple of three, the result is 24 characters and needs no padding. The URL
    // alphabet has "-" and "_" in place of "+" and "/".
    return bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// Runs in a loaded page of build(). showMarkdown() empties the container and makes the new text
// the current run; what helpers still send for an earlier text is dropped, as its run is no longer
// current. The script's value is the number of pieces, given once the first is on the page, while
// later ones may still be in work. Code that needs the whole text on the page waits through
// afterMarkdown().
QString handOverScript(const QString& markdown)
{
    return QStringLiteral("window.showMarkdown(") + scriptLiteral(markdown) + QStringLiteral("[0]);");
}

bool fitsPreview(const QString& markdown)
{
    // Every UTF-16 unit is at most three bytes of UTF-8: most texts are judged without a copy.
    if (markdown.size() * 3 <= kMaxPreviewBytes)
        return true;
    // A UTF-16 unit gives at least one byte, so the first test spares the conversion of a text
    // that is surely too long. In between, the converted size decides: 800000 ASCII characters
    // pass, while 800000 Japanese ones take 2400000 bytes and do not.
    return markdown.size() <= kMaxPreviewBytes && markdown.toUtf8().size() <= kMaxPreviewBytes;
}

bool fitsInlineLoad(const QString& page)
{
    // The engine's data URL is the percent-encoded page or, in some versions, its base64 form; the
    // larger of the two must stay under the limit, with room for the URL's own prefix.
    const QByteArray bytes = page.toUtf8();
    // Each started group of three bytes becomes four characters, so the division must round before
    // the multiplication: 1000 bytes give 1002 / 3 * 4 = 1336.
    const qsizetype base64 = (bytes.size() + 2) / 3 * 4;
    // The largest page that passes has 1572816 bytes, which make 2097088 characters; the 64 kept
    // for the prefix fill the limit exactly.
    if (base64 + 64 > kDataUrlLimit)
        return false;
    // Bytes other than letters, digits and "-._~" take three characters each. A page of 1000000
    // bytes with 600000 of those grows to 2200000 and fails here, though its Base64 form has only
    // 1333336. This test comes last because it makes a copy of up to three times the page.
    return bytes.toPercentEncoding().size() + 64 <= kDataUrlLimit;
}

}  // namespace MarkdownPage
