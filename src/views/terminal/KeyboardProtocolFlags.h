#pragma once

#include <QByteArray>

#include <vector>

// The progressive keyboard enhancement flags a program has switched on, read from its output
// (CSI > flags u pushes, CSI < n u pops, CSI = flags ; mode u changes the current entry; a full
// reset clears them). Escape sequences may be split across chunks.
class KeyboardProtocolFlags {
public:
    void feed(const QByteArray& output);
    // Zero while no program has asked for enhanced keys.
    int flags() const { return m_stack.empty() ? 0 : m_stack.back(); }

private:
    // A control sequence that cannot be a keyboard-protocol request is read as text: none of its
    // bytes but an escape could start one.
    enum class State { Ground, Escape, ControlSequence };

    void step(char byte);
    void finishSequence(char finalByte);
    void apply(char marker, const std::vector<int>& parameters);

    State m_state = State::Ground;
    QByteArray m_sequence;
    std::vector<int> m_stack;
};
