#pragma once

#include <QMap>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <functional>

// A user setting: its stored key and the value used while none (or an unreadable one) is stored.
template <typename T>
struct SettingKey {
    const char* name;
    T defaultValue;
};

// The one place settings are read and written. Values are typed: a stored value of the wrong type
// reads as the key's default. Every real change is announced through changed(key).
class Settings : public QObject {
    Q_OBJECT
public:
    explicit Settings(const QString& filePath, QObject* parent = nullptr);

    // The settings of this user, in AppPaths::settingsFile().
    static Settings& shared();
    // Drops the shared instance so the next shared() reads the file of the current HOME.
    static void resetShared();

    template <typename T>
    T value(const SettingKey<T>& key) const;
    template <typename T>
    void setValue(const SettingKey<T>& key, const T& value);

    bool contains(const QString& key) const;
    void remove(const QString& key);

    // Calls `handler` on `context`'s thread whenever `key` changes, for as long as `context` lives.
    void observe(const QString& key, QObject* context, std::function<void()> handler);

    QString filePath() const;

signals:
    void changed(const QString& key);

private:
    QVariant rawValue(const char* key) const;
    void storeRawValue(const char* key, const QVariant& value);

    QSettings m_settings;
};

namespace SettingsConversion {
bool read(const QVariant& stored, bool fallback);
int read(const QVariant& stored, int fallback);
double read(const QVariant& stored, double fallback);
QString read(const QVariant& stored, const QString& fallback);
QStringList read(const QVariant& stored, const QStringList& fallback);
// A dictionary of text to text; any other stored form, or any value that is not text, gives `fallback`.
QMap<QString, QString> read(const QVariant& stored, const QMap<QString, QString>& fallback);

template <typename T>
QVariant toStored(const T& value)
{
    return QVariant::fromValue(value);
}
QVariant toStored(const QStringList& value);
QVariant toStored(const QMap<QString, QString>& value);
}  // namespace SettingsConversion

template <typename T>
T Settings::value(const SettingKey<T>& key) const
{
    return SettingsConversion::read(rawValue(key.name), key.defaultValue);
}

template <typename T>
void Settings::setValue(const SettingKey<T>& key, const T& value)
{
    storeRawValue(key.name, SettingsConversion::toStored(value));
}
