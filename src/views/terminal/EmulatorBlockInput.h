#pragma once

#include <QByteArray>
#include <QMetaMethod>
#include <QPointer>

#include <optional>

class QTermWidget;

// Where a terminal widget's emulator takes in its program's output. The widget's session object
// reads the widget's own pseudo-terminal and hands each block to one slot of its own; reaching that
// slot through Qt's meta-object system puts output into the emulator in one call, instead of writing
// it into that otherwise idle pseudo-terminal and having the widget read it back 4 KiB at a time
// (two more system calls and copies per block: most of what relaying output costs beyond the emulator
// itself). The slot is not part of the widget's declared interface: a library without it leaves only
// the pseudo-terminal, and find() then gives none.
class EmulatorBlockInput {
public:
    static std::optional<EmulatorBlockInput> find(QTermWidget& terminal);

    // Parses `block` as output of the program; the widget announces it (receivedData) before this
    // returns. Nothing once the widget is gone.
    void take(const QByteArray& block) const;

private:
    EmulatorBlockInput(QObject* session, QMetaMethod receiveBlock) : m_session(session), m_receiveBlock(receiveBlock) {}

    QPointer<QObject> m_session;
    QMetaMethod m_receiveBlock;
};
