#include "TempHomeTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Which view folders the files of each view folder include.
QHash<QString, QSet<QString>> folderIncludes(const QString& viewsRoot)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"(?:(\\w+)/)?\\w+\\.h\""),
                                            QRegularExpression::MultilineOption);
    const QStringList folders = QDir(viewsRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QHash<QString, QSet<QString>> includes;
    for (const QString& folder : folders) {
        QDirIterator files(viewsRoot + QLatin1Char('/') + folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                           QDir::Files);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto match = include.globalMatch(text); match.hasNext();) {
                const QString included = match.next().captured(1);
                if (!included.isEmpty() && included != folder && folders.contains(included))
                    includes[folder].insert(included);
            }
        }
    }
    return includes;
}

// A path of folders that leads from `from` back to `to`, or an empty list.
QStringList pathBetween(const QHash<QString, QSet<QString>>& includes, const QString& from, const QString& to,
                        QSet<QString>& seen)
{
    if (from == to)
        return {to};
    if (seen.contains(from))
        return {};
    seen.insert(from);
    for (const QString& next : includes.value(from)) {
        const QStringList rest = pathBetween(includes, next, to, seen);
        if (!rest.isEmpty())
            return QStringList {from} + rest;
    }
    return {};
}

} // namespace

class ViewFolderOrderTest : public TempHomeTest {};

// The view folders are grouped by subsystem so that one folder's views can use another's and never the
// other way round; a circle would tie the folders on it into one again.
TEST_F(ViewFolderOrderTest, NoViewFolderLeadsBackToItself)
{
    const QString viewsRoot = QFileInfo(fixturesBinDirectory() + QStringLiteral("/../../../src/views")).canonicalFilePath();
    const auto includes = folderIncludes(viewsRoot);
    ASSERT_GT(includes.size(), 10) << "the view folders were found in " << viewsRoot.toStdString();
    for (auto it = includes.begin(); it != includes.end(); ++it) {
        for (const QString& next : it.value()) {
            QSet<QString> seen;
            const QStringList circle = pathBetween(includes, next, it.key(), seen);
            EXPECT_TRUE(circle.isEmpty()) << it.key().toStdString() << " -> "
                                          << circle.join(QStringLiteral(" -> ")).toStdString();
        }
    }
}
