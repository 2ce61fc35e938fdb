#pragma once

#include <QString>

#include <optional>

// A definition file split into its front matter (the text between the opening `---` and the next line
// that begins with `---`) and its body. Agent, skill and memory files share this form.
struct Frontmatter {
    std::optional<QString> header;
    QString body;

    // Without a front matter the body is the whole text, untouched; with one, both parts are trimmed of
    // white space and line breaks at both ends.
    static Frontmatter split(const QString& text);
};
