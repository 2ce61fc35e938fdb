/*
 * Lists a skill's bundled files as clickable rows above a button that reveals the skill's folder.
 * refresh() throws all rows away and builds new ones from the working copy and from the file the
 * panes report as viewed. A click on a row only tells PanesState which file to show; the row's
 * tint changes when the owner calls refresh() again, since the section connects to no store signal
 * itself. The three stores are held by reference and must outlive the section.
 */
#include "SkillFilesSection.h"

#include "EditorPreferences.h"
#include "PanesState.h"
#include "BundledFileLook.h"
#include "controls/FileManagerReveal.h"
#include "language/L10nEnvironment.h"
#include "controls/PointingHandCursor.h"
#include "theme/SymbolIcon.h"
#include "theme/AppColors.h"
#include "theme/LiveLook.h"
#include "theme/RoundedFill.h"
#include "theme/UiFont.h"
#include "WorkingCopies.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr qreal kSelectedOpacity = 0.1;

// A file row: the whole rectangle takes the click, and the selected one is tinted.
class FileRow : public QWidget {
public:
    FileRow(bool selected, std::function<void()> onClick, QWidget* parent)
        : QWidget(parent), m_selected(selected), m_onClick(std::move(onClick))
    {
        PointingHandCursor::apply(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (m_selected)
            RoundedFill::paint(*this, RoundedFill::highlight(*this, kSelectedOpacity), 4);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Only a left release inside the row counts, so dragging off the row before letting go
        // cancels the click. The callback comes last because it can lead to a refresh that
        // discards this row.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            m_onClick();
    }

private:
    bool m_selected;
    std::function<void()> m_onClick;
};

QColor lookColour(const BundledFileLook::Colour& colour, const QWidget* widget)
{
    if (const auto* system = std::get_if<SystemColors::Name>(&colour))
        return SystemColors::color(*system);
    // The variant holds either a system colour, handled above, or an app colour, which is looked
    // up for the given widget. std::get throws if a third alternative is ever added.
    return AppColors::color(std::get<AppColors::Name>(colour), widget);
}

}  // namespace

SkillFilesSection::SkillFilesSection(WorkingCopies& copies, PanesState& panes, EditorPreferences& preferences,
                                     QWidget* parent)
    : QWidget(parent), m_copies(copies), m_panes(panes), m_preferences(preferences)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_empty = new QLabel(this);
    LiveLook::text(m_empty, QStringLiteral("No bundled files"), QStringLiteral("バンドルファイルなし"));
    m_empty->setFont(UiFont::system(11));
    LiveLook::textColor(m_empty, AppColors::AppTertiary);
    column->addWidget(m_empty);
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(8);
    column->addLayout(m_rowsLayout);
    m_reveal = new QPushButton(SymbolIcon::get(QStringLiteral("folder")), QString(), this);
    LiveLook::text(m_reveal, QStringLiteral("Show in Files"), QStringLiteral("ファイルで表示"));
    m_reveal->setFlat(true);
    m_reveal->setFont(UiFont::system(11));
    m_reveal->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; }"));
    // The link colour: the highlight is a fill colour and too dark for text on a dark card.
    LiveLook::textColor(m_reveal, QPalette::Link);
    PointingHandCursor::apply(m_reveal);
    column->addWidget(m_reveal, 0, Qt::AlignLeft);
    connect(m_reveal, &QPushButton::clicked, this, [this] {
        if (const std::optional<Skill>& skill = m_copies.editingSkill(); skill && !skill->filePath.isEmpty())
            FileManagerReveal::reveal(skill->folderPath());
    });
    refresh();
}

// Rebuilds the rows from scratch. Without a skill the file list is empty, so only the "No bundled
// files" label stays visible.
void SkillFilesSection::refresh()
{
    // Later: the click of one of these rows is what asks for this refresh.
    for (QWidget* row : m_rows) {
        m_rowsLayout->removeWidget(row);
        // Hidden at once, because deleteLater() waits for the event loop and the old row would
        // otherwise stay on screen beside the new ones.
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const std::optional<Skill>& skill = m_copies.editingSkill();
    const QStringList files = skill ? skill->bundledFiles() : QStringList();
    const std::optional<QUrl> viewing = m_panes.viewingBundledFileURL();
    for (const QString& file : files) {
        // An empty optional equals no URL, so no row is tinted while no bundled file is being
        // viewed.
        QWidget* row = makeRow(file, viewing == QUrl::fromLocalFile(file));
        m_rowsLayout->addWidget(row);
        m_rows << row;
    }
    m_empty->setVisible(files.isEmpty());
    m_reveal->setVisible(skill && !skill->filePath.isEmpty());
}

// Needs a skill in the working copy, because the relative path dereferences it; refresh() calls
// this only for files that came from one.
QWidget* SkillFilesSection::makeRow(const QString& filePath, bool selected)
{
    const QUrl url = QUrl::fromLocalFile(filePath);
    auto* row = new FileRow(selected, [this, url] { m_panes.setViewingBundledFileURL(url); }, this);
    row->setObjectName(QStringLiteral("bundledFileRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(4, 2, 4, 2);
    line->setSpacing(6);
    auto* icon = new QLabel(row);
    LiveLook::follow(icon, [icon, filePath] {
        icon->setPixmap(SymbolIcon::tinted(BundledFileLook::symbol(filePath),
                                           lookColour(BundledFileLook::colour(filePath), icon->parentWidget()), 10,
                                           icon->devicePixelRatioF()));
    });
    line->addWidget(icon);
    auto* path = new QLabel(BundledFileLook::relativePath(filePath, *m_copies.editingSkill()), row);
    path->setObjectName(QStringLiteral("bundledFilePath"));
    path->setFont(UiFont::monospaced(11));
    if (selected)
        LiveLook::textColor(path, QPalette::Highlight);
    line->addWidget(path, 1);
    // The button handles its own mouse events, so a click on it opens the file elsewhere without
    // also selecting the row.
    auto* open = new QToolButton(row);
    open->setIcon(SymbolIcon::get(QStringLiteral("arrow.up.right.square")));
    open->setIconSize(QSize(10, 10));
    open->setAutoRaise(true);
    // The editor's name is read when the row is built, so a changed preference appears in the
    // tooltip after the next refresh.
    open->setToolTip(QStringLiteral("Open in %1").arg(m_preferences.preferredEditorName()));
    PointingHandCursor::apply(open);
    connect(open, &QToolButton::clicked, this, [this, url] {
        // When no external editor could be opened, the file is revealed in the file manager
        // instead.
        if (!m_preferences.openInExternalEditor(url.toLocalFile()))
            FileManagerReveal::reveal(url.toLocalFile());
    });
    line->addWidget(open);
    row->show();
    return row;
}
