/*
 * Installs a Qt message handler for the lifetime of an object and puts the former handler back at
 * the end. Qt takes a plain function as handler, so it finds the collector through a static
 * pointer, which allows one collector at a time. Messages are stored and not passed on to the
 * former handler.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the console lines (qInfo, qWarning, ...) printed from any thread while it lives.
class ConsoleLines {
public:
    ConsoleLines() : m_previous(qInstallMessageHandler(&collect)) { s_current = this; }
    ~ConsoleLines()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    ConsoleLines(const ConsoleLines&) = delete;
    ConsoleLines& operator=(const ConsoleLines&) = delete;

    QStringList lines() const
    {
        // Returns a copy made under the lock, as other threads may still be appending.
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }

    // The lines that contain `fragment`.
    QStringList containing(const QString& fragment) const { return lines().filter(fragment); }

private:
    static void collect(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        if (ConsoleLines* current = s_current) {
            QMutexLocker lock(&current->m_mutex);
            current->m_lines.append(text);
        }
    }

    inline static ConsoleLines* s_current = nullptr;
    QtMessageHandler m_previous;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
