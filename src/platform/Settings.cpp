/*
 * Stores typed settings in an INI file through QSettings and announces changes. A write passes
 * through toStored(), then storeRawValue(), which syncs the file and emits changed(); a read takes
 * the raw QVariant and hands it to the read() overload picked by the type of the key's default.
 * What toStored() produces must stay a form that the matching read() accepts, or the setting falls
 * back to its default.
 */
#include "Settings.h"

#include "AppPaths.h"

#include <memory>

namespace {
std::unique_ptr<Settings>& sharedInstance()
{
    static std::unique_ptr<Settings> instance;
    return instance;
}
}  // namespace

Settings::Settings(const QString& filePath, QObject* parent)
    : QObject(parent), m_settings(filePath, QSettings::IniFormat)
{
}

Settings& Settings::shared()
{
    auto& instance = sharedInstance();
    if (!instance)
        instance = std::make_unique<Settings>(AppPaths::settingsFile());
    return *instance;
}

// References obtained from shared() dangle after this, and connections made through observe() on
// the old instance end with it.
void Settings::resetShared()
{
    sharedInstance().reset();
}

bool Settings::contains(const QString& key) const
{
    return m_settings.contains(key);
}

void Settings::remove(const QString& key)
{
    // Removing a key that is not stored announces nothing.
    if (!m_settings.contains(key))
        return;
    m_settings.remove(key);
    m_settings.sync();
    emit changed(key);
}

void Settings::observe(const QString& key, QObject* context, std::function<void()> handler)
{
    // The one signal serves all keys, so each connection filters for its own. With `context` as
    // receiver, Qt drops the connection when it is destroyed.
    connect(this, &Settings::changed, context, [key, handler = std::move(handler)](const QString& changedKey) {
        if (changedKey == key)
            handler();
    });
}

QString Settings::filePath() const
{
    return m_settings.fileName();
}

QVariant Settings::rawValue(const char* key) const
{
    return m_settings.value(QLatin1String(key));
}

void Settings::storeRawValue(const char* key, const QVariant& value)
{
    const QString name = QLatin1String(key);
    // A missing key is written even when the value equals the caller's default, which is not known
    // here.
    if (m_settings.contains(name) && m_settings.value(name) == value)
        return;
    m_settings.setValue(name, value);
    // Synced before the signal, so a handler that reads the file itself finds the new value.
    m_settings.sync();
    emit changed(name);
}

namespace SettingsConversion {

// An INI file keeps no types: numbers and booleans come back as text, and a one-element list
// comes back as a plain string. Each reader accepts those forms and nothing else.

bool read(const QVariant& stored, bool fallback)
{
    if (stored.userType() == QMetaType::Bool)
        return stored.toBool();
    if (stored.userType() == QMetaType::QString) {
        const QString text = stored.toString();
        // The match is exact: "True" or "1" gives the fallback.
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return fallback;
}

int read(const QVariant& stored, int fallback)
{
    if (stored.userType() != QMetaType::Int && stored.userType() != QMetaType::QString)
        return fallback;
    bool ok = false;
    // " 42 " reads as 42; "4.5", empty text and "3000000000", which overflows an int, give the
    // fallback.
    const int value = stored.toString().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

double read(const QVariant& stored, double fallback)
{
    if (stored.userType() != QMetaType::Double && stored.userType() != QMetaType::Int
        && stored.userType() != QMetaType::QString)
        return fallback;
    bool ok = false;
    const double value = stored.toString().trimmed().toDouble(&ok);
    return ok ? value : fallback;
}

QString read(const QVariant& stored, const QString& fallback)
{
    return stored.userType() == QMetaType::QString ? stored.toString() : fallback;
}

QStringList read(const QVariant& stored, const QStringList& fallback)
{
    if (stored.userType() == QMetaType::QStringList)
        return stored.toStringList();
    // Empty text is what toStored() writes for an empty list; other text is a single element, so
    // "a" reads as {"a"}.
    if (stored.userType() == QMetaType::QString) {
        const QString text = stored.toString();
        return text.isEmpty() ? QStringList() : QStringList{text};
    }
    return fallback;
}

QMap<QString, QString> read(const QVariant& stored, const QMap<QString, QString>& fallback)
{
    if (stored.userType() != QMetaType::QVariantMap)
        return fallback;
    const QVariantMap map = stored.toMap();
    QMap<QString, QString> result;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // One value that is not text rejects the whole map, so callers never get part of it.
        if (it.value().userType() != QMetaType::QString)
            return fallback;
        result.insert(it.key(), it.value().toString());
    }
    return result;
}

// The generic toStored() would keep the QMap<QString, QString> type, which read() turns down; a
// QVariantMap is what it expects.
QVariant toStored(const QMap<QString, QString>& value)
{
    QVariantMap map;
    for (auto it = value.cbegin(); it != value.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

QVariant toStored(const QStringList& value)
{
    // An empty list would be written as "@Invalid()" and read back as missing.
    if (value.isEmpty())
        return QString();
    return value;
}

}  // namespace SettingsConversion
