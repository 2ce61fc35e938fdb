/*
 * Builds the interface texts that hold a count, a name or a reason, in English or Japanese. Most
 * methods hand both forms to filled(), directly or through counted(); it lets text() pick one by
 * `lang` and then puts the value in. The language itself comes from fromStoredText(), which
 * fromSettings() feeds with the stored choice. failure() picks between the two texts a Failure
 * already carries.
 */
#include "L10n.h"

#include "Result.h"
#include "Settings.h"
#include "SharedSettingKeys.h"

namespace {
// Fills "%1" of the chosen form; the inserted text is never read as a placeholder itself.
QString filled(const L10n& l10n, const char* en, const char* ja, const QString& value)
{
    // The literals are UTF-8 bytes, so they are decoded as such before use. The form is picked
    // first, so both forms need their own "%1": a form without it would be shown without the
    // value.
    return l10n.text(QString::fromUtf8(en), QString::fromUtf8(ja)).arg(value);
}

QString counted(const L10n& l10n, const char* en, const char* ja, int count)
{
    // The number goes in as plain digits in both languages, without grouping: 1200 gives "Copy
    // 1200 Items".
    return filled(l10n, en, ja, QString::number(count));
}
}  // namespace

L10n L10n::fromStoredText(const QString& stored)
{
    // The comparison is exact and case-sensitive, so "JA", "ja-JP" and an empty setting all give
    // English.
    return L10n {stored == QLatin1String("ja") ? AppLanguage::Ja : AppLanguage::En};
}

L10n L10n::fromSettings()
{
    // The setting is read at each call, and the result is a plain value: an L10n made earlier
    // keeps its language when the setting changes.
    return fromStoredText(Settings::shared().value(SharedSettingKeys::appLanguage));
}

QString L10n::copyItems(int count) const
{
    return counted(*this, "Copy %1 Items", "%1 個の項目をコピー", count);
}

QString L10n::cutItems(int count) const
{
    return counted(*this, "Cut %1 Items", "%1 個の項目をカット", count);
}

QString L10n::copyPaths(int count) const
{
    return counted(*this, "Copy %1 Paths", "%1 件のパスをコピー", count);
}

QString L10n::copyRelativePaths(int count) const
{
    return counted(*this, "Copy %1 Relative Paths", "%1 件の相対パスをコピー", count);
}

QString L10n::showItemsInFileManager(int count) const
{
    return counted(*this, "Show %1 Items in File Manager", "%1 個の項目をファイルマネージャで表示", count);
}

QString L10n::moveToTrashItems(int count) const
{
    return counted(*this, "Move %1 Items to Trash", "%1 個の項目をゴミ箱に入れる", count);
}

QString L10n::moveToTrashConfirmMessage(const QString& name) const
{
    return filled(*this, "\"%1\" will be moved to the Trash. You can restore it from the Trash later.",
                  "\"%1\" をゴミ箱に移動します。後でゴミ箱から復元できます。", name);
}

QString L10n::moveToTrashConfirmMessage(int count) const
{
    return counted(*this, "%1 items will be moved to the Trash. You can restore them from the Trash later.",
                   "%1 個の項目をゴミ箱に移動します。後でゴミ箱から復元できます。", count);
}

QString L10n::saveRefusedWhileMoving(const QString& name) const
{
    return filled(*this, "\"%1\" was not saved because it is being moved. Save it again once the move has finished.",
                  "\"%1\" は移動中のため保存されませんでした。移動が終わってから、もう一度保存してください。", name);
}

QString L10n::saveRefusedWhileTrashing(const QString& name) const
{
    return filled(*this, "\"%1\" was not saved because it is being moved to the Trash. Your changes stay in its tab.",
                  "\"%1\" はゴミ箱に移動中のため保存されませんでした。変更はタブに残ります。", name);
}

QString L10n::renameRefusedWhileMoving(const QString& name) const
{
    return filled(*this, "\"%1\" was not renamed because it, or something in it, is being moved. Rename it again once the move has finished.",
                  "\"%1\" またはその中の項目が移動中のため、名前は変更されませんでした。移動が終わってから、もう一度名前を変更してください。", name);
}

QString L10n::renameRefusedWhileTrashing(const QString& name) const
{
    return filled(*this,
                  "\"%1\" was not renamed because it, or something in it, is being moved to the Trash. Rename it again once the move to the Trash has finished.",
                  "\"%1\" またはその中の項目がゴミ箱に移動中のため、名前は変更されませんでした。ゴミ箱への移動が終わってから、もう一度名前を変更してください。", name);
}

QString L10n::saveFailed(const QString& name, const QString& reason) const
{
    // One arg() call with both values replaces "%1" and "%2" in a single pass. With two chained
    // calls, a file named "%2.txt" would have the reason put into its own name.
    return text(QStringLiteral("Could not save %1: %2. Save it under another name or discard the changes."),
                QStringLiteral("%1 を保存できませんでした: %2。別の名前で保存するか、変更を破棄してください。"))
        .arg(name, reason);
}

QString L10n::failure(const Failure& failure) const
{
    // A failure without a Japanese text falls back to `message`, even in a Japanese window.
    return lang == AppLanguage::Ja && !failure.japanese.isEmpty() ? failure.japanese : failure.message;
}
