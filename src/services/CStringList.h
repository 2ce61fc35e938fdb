#pragma once

#include <QByteArray>
#include <QStringList>

#include <vector>

// The argv/envp arrays of one spawn: owned byte strings plus the null-terminated pointer list.
class CStringList {
public:
    explicit CStringList(const QStringList& strings)
    {
        m_storage.reserve(strings.size());
        for (const QString& string : strings)
            m_storage.push_back(string.toLocal8Bit());
        for (QByteArray& bytes : m_storage)
            m_pointers.push_back(bytes.data());
        m_pointers.push_back(nullptr);
    }
    char* const* data() { return m_pointers.data(); }

private:
    std::vector<QByteArray> m_storage;
    std::vector<char*> m_pointers;
};
