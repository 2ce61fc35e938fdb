/*
 * Checks the choice between English and Japanese wording: which stored text selects a language,
 * how a pair of forms is resolved, and how phrases built from counts, file names and failures
 * read. The tests share one constant object per language, and the phrase table runs each row
 * through both, so a row always covers the two wordings together.
 */
#include "L10n.h"
#include "Result.h"
#include "TempHomeTest.h"

#include <functional>

class L10nTest : public TempHomeTest {};

namespace {
const L10n kEnglish {AppLanguage::En};
const L10n kJapanese {AppLanguage::Ja};
}  // namespace

TEST_F(L10nTest, OnlyTheExactStoredJaGivesJapanese)
{
    EXPECT_EQ(L10n::fromStoredText(QStringLiteral("ja")), kJapanese);
    // Matching is exact, so another case, a space on either side or an unknown code gives English
    // instead of an error.
    for (const char* stored : {"en", "JA", "ja ", " ja", "", "jp", "fr"})
        EXPECT_EQ(L10n::fromStoredText(QString::fromLatin1(stored)), kEnglish) << '"' << stored << '"';
    EXPECT_EQ(L10n().lang, AppLanguage::En) << "a view given no language shows English";
}

TEST_F(L10nTest, TextPicksTheFormOfTheLanguage)
{
    EXPECT_EQ(kEnglish.text(QStringLiteral("Ready"), QStringLiteral("待機中")), QStringLiteral("Ready"));
    EXPECT_EQ(kJapanese.text(QStringLiteral("Ready"), QStringLiteral("待機中")), QStringLiteral("待機中"));
}

TEST_F(L10nTest, CountedPhrasesInBothLanguages)
{
    struct Case {
        // Holds the call and not its result, so that one row can be run against either language
        // object.
        std::function<QString(const L10n&)> phrase;
        const char* english;
        const char* japanese;
    };
    // The full wording is fixed here, so a change to a phrase needs the same change in its row.
    // Counts are plain digits without grouping, 1234 and not 1,234. The trash message takes a
    // count or a name, and the English form follows with "them" or "it".
    const Case cases[] = {
        {[](const L10n& l) { return l.copyItems(3); }, "Copy 3 Items", "3 個の項目をコピー"},
        {[](const L10n& l) { return l.cutItems(2); }, "Cut 2 Items", "2 個の項目をカット"},
        {[](const L10n& l) { return l.copyPaths(12); }, "Copy 12 Paths", "12 件のパスをコピー"},
        {[](const L10n& l) { return l.copyRelativePaths(4); }, "Copy 4 Relative Paths", "4 件の相対パスをコピー"},
        {[](const L10n& l) { return l.showItemsInFileManager(5); }, "Show 5 Items in File Manager",
         "5 個の項目をファイルマネージャで表示"},
        {[](const L10n& l) { return l.moveToTrashItems(1234); }, "Move 1234 Items to Trash",
         "1234 個の項目をゴミ箱に入れる"},
        {[](const L10n& l) { return l.moveToTrashConfirmMessage(7); },
         "7 items will be moved to the Trash. You can restore them from the Trash later.",
         "7 個の項目をゴミ箱に移動します。後でゴミ箱から復元できます。"},
        {[](const L10n& l) { return l.moveToTrashConfirmMessage(QStringLiteral("notes.md")); },
         "\"notes.md\" will be moved to the Trash. You can restore it from the Trash later.",
         "\"notes.md\" をゴミ箱に移動します。後でゴミ箱から復元できます。"},
        {[](const L10n& l) { return l.saveRefusedWhileMoving(QStringLiteral("main.c")); },
         "\"main.c\" was not saved because it is being moved. Save it again once the move has finished.",
         "\"main.c\" は移動中のため保存されませんでした。移動が終わってから、もう一度保存してください。"},
        {[](const L10n& l) { return l.saveRefusedWhileTrashing(QStringLiteral("main.c")); },
         "\"main.c\" was not saved because it is being moved to the Trash. Your changes stay in its tab.",
         "\"main.c\" はゴミ箱に移動中のため保存されませんでした。変更はタブに残ります。"},
        {[](const L10n& l) { return l.renameRefusedWhileMoving(QStringLiteral("src")); },
         "\"src\" was not renamed because it, or something in it, is being moved. Rename it again once the move has finished.",
         "\"src\" またはその中の項目が移動中のため、名前は変更されませんでした。移動が終わってから、もう一度名前を変更してください。"},
        {[](const L10n& l) { return l.renameRefusedWhileTrashing(QStringLiteral("src")); },
         "\"src\" was not renamed because it, or something in it, is being moved to the Trash. Rename it again once the move "
         "to the Trash has finished.",
         "\"src\" またはその中の項目がゴミ箱に移動中のため、名前は変更されませんでした。ゴミ箱への移動が終わってから、"
         "もう一度名前を変更してください。"},
        {[](const L10n& l) { return l.failure(Failure {QStringLiteral("Disk full."), QStringLiteral("ディスクがいっぱいです。")}); },
         "Disk full.", "ディスクがいっぱいです。"},
        // A failure with no Japanese form (the system's own words) reads the same in both languages.
        {[](const L10n& l) { return l.failure(Failure {QStringLiteral("No space left on device")}); },
         "No space left on device", "No space left on device"},
    };
    for (const auto& entry : cases) {
        // toStdString gives UTF-8, which is compared byte by byte with the literal, so the
        // Japanese rows need the compiler to store narrow literals as UTF-8.
        EXPECT_EQ(entry.phrase(kEnglish).toStdString(), entry.english);
        EXPECT_EQ(entry.phrase(kJapanese).toStdString(), entry.japanese);
    }
}

TEST_F(L10nTest, NamesAreInsertedUnchanged)
{
    // The name carries %1, quotes and Japanese characters. If it were put in by one QString::arg
    // call and another arg followed, its own %1 would be taken for a place marker. The expected
    // texts are joined with + so that they involve no such substitution.
    const QString name = QStringLiteral("50%1 \"off\" 日本.md");
    EXPECT_EQ(kEnglish.moveToTrashConfirmMessage(name),
              QStringLiteral("\"") + name + QStringLiteral("\" will be moved to the Trash. You can restore it from the Trash later."));
    EXPECT_EQ(kJapanese.moveToTrashConfirmMessage(name),
              QStringLiteral("\"") + name + QString::fromUtf8("\" をゴミ箱に移動します。後でゴミ箱から復元できます。"));
}
