#pragma once

#include <QPlainTextEdit>

// The chat's message field: grows from one to eight lines and then scrolls inside itself. Return
// submits; Shift+Return never does (it starts a new line).
class ChatInputField : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit ChatInputField(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    static constexpr int kMaximumLines = 8;

signals:
    void submitted();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int visibleLines() const;
};
