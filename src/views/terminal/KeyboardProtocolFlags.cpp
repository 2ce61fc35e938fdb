#include "KeyboardProtocolFlags.h"

#include <QList>

#include <cstring>

namespace {

constexpr char kEscape = '\x1b';
constexpr std::size_t kMaximumStackDepth = 16;
// A control sequence longer than this is no keyboard-protocol request; it is skipped unread.
constexpr int kLongestSequence = 32;

std::vector<int> parameters(const QByteArray& text)
{
    std::vector<int> values;
    for (const QByteArray& part : text.split(';')) {
        bool ok = false;
        const int value = part.toInt(&ok);
        values.push_back(ok ? value : -1);
    }
    return values;
}

int parameter(const std::vector<int>& values, std::size_t index, int fallback)
{
    return index < values.size() && values[index] >= 0 ? values[index] : fallback;
}

// Whether a control sequence that opens with `byte` can be a keyboard-protocol request.
bool opensKeyboardRequest(char byte)
{
    return byte == '>' || byte == '<' || byte == '=';
}

bool isFinalByte(char byte)
{
    return byte >= 0x40 && byte <= 0x7e;
}

}  // namespace

void KeyboardProtocolFlags::feed(const QByteArray& output)
{
    const char* next = output.constData();
    const char* const end = next + output.size();
    while (next != end) {
        if (m_state == State::Ground) {
            // Only an escape can start a request: the text up to the next one is passed over unread.
            next = static_cast<const char*>(std::memchr(next, kEscape, std::size_t(end - next)));
            if (!next)
                return;
            // Most escapes open colours and cursor moves, whose first byte already tells them apart;
            // the rest of such a sequence is passed over with the text after it.
            if (end - next >= 3 && next[1] == '[' && next[2] != kEscape && !opensKeyboardRequest(next[2])) {
                next += 3;
                continue;
            }
        }
        step(*next++);
    }
}

void KeyboardProtocolFlags::step(char byte)
{
    switch (m_state) {
    case State::Ground:
        if (byte == kEscape)
            m_state = State::Escape;
        break;
    case State::Escape:
        if (byte == '[') {
            m_state = State::ControlSequence;
            m_sequence.clear();
        } else if (byte == 'c') {
            m_stack.clear();
            m_state = State::Ground;
        } else {
            m_state = byte == kEscape ? State::Escape : State::Ground;
        }
        break;
    case State::ControlSequence:
        if (isFinalByte(byte)) {
            finishSequence(byte);
            m_state = State::Ground;
        } else if (byte == kEscape) {
            m_state = State::Escape;
        } else if (m_sequence.isEmpty() && !opensKeyboardRequest(byte)) {
            // Colours, cursor moves and the like: nothing of them is kept, and as text no byte of
            // theirs but an escape can start a request.
            m_state = State::Ground;
        } else if (m_sequence.size() < kLongestSequence) {
            m_sequence.append(byte);
        }
        break;
    }
}

void KeyboardProtocolFlags::finishSequence(char finalByte)
{
    if (finalByte != 'u' || m_sequence.isEmpty())
        return;
    const char marker = m_sequence.at(0);
    if (marker == '>' || marker == '<' || marker == '=')
        apply(marker, parameters(m_sequence.mid(1)));
}

void KeyboardProtocolFlags::apply(char marker, const std::vector<int>& values)
{
    switch (marker) {
    case '>':
        if (m_stack.size() == kMaximumStackDepth)
            m_stack.erase(m_stack.begin());
        m_stack.push_back(parameter(values, 0, 0));
        break;
    case '<': {
        const std::size_t count = static_cast<std::size_t>(qMax(1, parameter(values, 0, 1)));
        m_stack.resize(count >= m_stack.size() ? 0 : m_stack.size() - count);
        break;
    }
    case '=': {
        const int flags = parameter(values, 0, 0);
        if (m_stack.empty())
            m_stack.push_back(0);
        int& current = m_stack.back();
        switch (parameter(values, 1, 1)) {
        case 2:
            current |= flags;
            break;
        case 3:
            current &= ~flags;
            break;
        default:
            current = flags;
            break;
        }
        break;
    }
    default:
        break;
    }
}
