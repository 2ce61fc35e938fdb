/*
 * Looks through the terminal widget's direct children for the first one with the block-receiving
 * slot, and calls that slot through its meta-method.
 */
#include "EmulatorBlockInput.h"

#include <qtermwidget.h>

namespace {

// The session's slot that its pseudo-terminal's blocks are connected to.
constexpr char kReceiveBlock[] = "onReceiveBlock(const char*,int)";

}  // namespace

std::optional<EmulatorBlockInput> EmulatorBlockInput::find(QTermWidget& terminal)
{
    for (QObject* child : terminal.children()) {
        const int index = child->metaObject()->indexOfSlot(kReceiveBlock);
        if (index >= 0)
            return EmulatorBlockInput(child, child->metaObject()->method(index));
    }
    return std::nullopt;
}

void EmulatorBlockInput::take(const QByteArray& block) const
{
    // The pointer clears itself when the session is destroyed. A direct call finishes before
    // returning, so the slot reads `block` while its data is still alive.
    if (m_session)
        m_receiveBlock.invoke(m_session.data(), Qt::DirectConnection, Q_ARG(const char*, block.constData()),
                              Q_ARG(int, block.size()));
}
