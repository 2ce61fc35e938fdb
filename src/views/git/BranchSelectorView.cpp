/*
 * Shows the current branch on a button and lets the user search, switch, check out or create
 * branches from a popover. GitState holds the data: its signals lead to refresh for the buttons
 * and to rebuildList for the list, and both also run when the language or palette changes. A click
 * or Return passes through chooseRow to chooseBranch, which checks out a remote branch, or
 * switches to a local one after a question if there are uncommitted changes. Git operations answer
 * through callbacks, and failures end in showError.
 */
#include "BranchSelectorView.h"

#include "controls/DialogButtons.h"
#include "alerts/AlertBox.h"
#include "GitColors.h"
#include "GitPopup.h"
#include "GitState.h"
#include "language/L10nEnvironment.h"
#include "language/MenuText.h"
#include "NewBranchDialog.h"
#include "RuntimeClock.h"
#include "controls/SymbolGlyph.h"
#include "theme/AppColors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kBranchNameWidth = 200;
constexpr int kListHeight = 300;
constexpr std::chrono::milliseconds kReloadSpin {500};

// The small orange dot of a working tree with changes.
class DirtyDot : public QWidget {
public:
    using QWidget::QWidget;
    QSize sizeHint() const override { return {5, 5}; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(GitColors::orange(palette()));
        painter.drawEllipse(rect());
    }
};

// Draws `button`'s panel as its style does, without its text, and readies the pen for the text.
template <typename Button>
void drawPanel(Button& button, QStylePainter& painter)
{
    // Reads the style option through `Button` itself: initStyleOption is protected in QToolButton,
    // so each button class using this template has to befriend it.
    QStyleOptionToolButton option;
    button.initStyleOption(&option);
    option.text.clear();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    painter.setPen(button.palette().color(button.isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
}

// The branch button: the branch's symbol and name, the dot of a working tree with changes, then "▾".
// The dot is the button's own child, so that it sits inside the button between the name and "▾".
class BranchButton : public QToolButton {
    template <typename Button>
    friend void drawPanel(Button& button, QStylePainter& painter);

public:
    explicit BranchButton(QWidget* parent) : QToolButton(parent), m_dot(new DirtyDot(this))
    {
        m_dot->setFixedSize(kDotSize, kDotSize);
        // A press on the dot has to reach the button beneath it.
        m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_dot->hide();
    }

    QWidget* dot() const { return m_dot; }

    void display(const QString& name, const QString& chevron, bool dirty)
    {
        m_name = name;
        m_chevron = chevron;
        // The text is painted as it is; the button's own text only sizes it, and must not turn an "&" of
        // the name into a shortcut.
        setText(MenuText::literal(name) + QLatin1Char(' ') + chevron);
        // The dot's visibility is set first, because sizeHint and layoutParts both depend on it.
        m_dot->setVisible(dirty);
        updateGeometry();
        placeDot();
        update();
    }

    QSize sizeHint() const override
    {
        QSize hint = QToolButton::sizeHint();
        // isHidden() tells whether the dot itself was hidden; isVisible() would also be false
        // while the window is not shown yet, and the button would be sized too narrow.
        if (!m_dot->isHidden())
            hint.rwidth() += kDotSize + kGap;
        return hint;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        drawPanel(*this, painter);
        // The same layout places the dot in placeDot, so text and dot agree as long as both use
        // layoutParts.
        const Parts parts = layoutParts();
        painter.drawText(QRect(parts.name, 0, parts.chevron - parts.name, height()), Qt::AlignLeft | Qt::AlignVCenter, m_name);
        painter.drawText(QRect(parts.chevron, 0, width() - parts.chevron, height()), Qt::AlignLeft | Qt::AlignVCenter, m_chevron);
    }

    void resizeEvent(QResizeEvent* event) override
    {
        // The content is centred, so a new width moves the dot as well; painting alone would move
        // only the text.
        QToolButton::resizeEvent(event);
        placeDot();
    }

private:
    static constexpr int kDotSize = 5;
    static constexpr int kGap = 4;

    // Where the name, the dot and the chevron begin, the three centred together.
    struct Parts {
        int name;
        int dot;
        int chevron;
    };

    Parts layoutParts() const
    {
        const QFontMetrics metrics(font());
        const int nameWidth = metrics.horizontalAdvance(m_name);
        // With the dot hidden, a single blank separates name and chevron. With it shown the space
        // is 4 + 5 + 4 = 13: in a button 120 wide, a name of 60 and a chevron of 10 make a total
        // of 83, so the name starts at 18, the dot at 82 and the chevron at 91.
        const int middle = m_dot->isHidden() ? metrics.horizontalAdvance(QLatin1Char(' ')) : kGap + kDotSize + kGap;
        const int total = nameWidth + middle + metrics.horizontalAdvance(m_chevron);
        // When the button is too narrow the start stays at 0, so the beginning of the name remains
        // in view.
        const int start = qMax(0, (width() - total) / 2);
        return {start, start + nameWidth + kGap, start + nameWidth + middle};
    }

    void placeDot() { m_dot->move(layoutParts().dot, (height() - kDotSize) / 2); }

    DirtyDot* m_dot;
    QString m_name;
    QString m_chevron;
};

// A row of the popover that acts as a button, its text at the left.
class RowButton : public QToolButton {
    template <typename Button>
    friend void drawPanel(Button& button, QStylePainter& painter);

public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        drawPanel(*this, painter);
        painter.drawText(rect().adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

    // The extra 12 pixels of height give the vertically centred text room above and below.
    QSize sizeHint() const override { return QToolButton::sizeHint() + QSize(0, 12); }
};

}  // namespace

BranchSelectorView::BranchSelectorView(GitState& git, RuntimeClock& clock, QWidget* parent)
    : QWidget(parent), m_git(git), m_clock(clock)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* branchButton = new BranchButton(this);
    m_branchButton = branchButton;
    m_branchButton->setAutoRaise(true);
    m_branchButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_dirtyDot = branchButton->dot();
    m_reloadButton = new QToolButton(this);
    m_reloadButton->setAutoRaise(true);
    layout->addWidget(m_branchButton);
    layout->addWidget(m_reloadButton);

    m_popover = new GitPopup(this);
    m_popover->setFixedWidth(280);
    auto* popoverLayout = new QVBoxLayout(m_popover);
    popoverLayout->setContentsMargins(0, 0, 0, 0);
    popoverLayout->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 8, 10, 8);
    searchRow->setSpacing(6);
    auto* glass = new QLabel(SymbolGlyph::text(QStringLiteral("magnifyingglass")), m_popover);
    m_search = new QLineEdit(m_popover);
    m_search->setFrame(false);
    searchRow->addWidget(glass);
    searchRow->addWidget(m_search);
    popoverLayout->addLayout(searchRow);
    popoverLayout->addWidget(GitPopup::divider(m_popover));
    m_model = new BranchListModel(this);
    m_list = new QListView(m_popover);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new BranchRowDelegate(m_list));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // Headers, plain branches and branches with a subject differ in height, so the view must ask
    // the delegate for each row.
    m_list->setUniformItemSizes(false);

    m_list->viewport()->setAutoFillBackground(false);
    popoverLayout->addWidget(m_list);
    popoverLayout->addWidget(GitPopup::divider(m_popover));
    m_createRow = new RowButton(m_popover);
    m_createRow->setAutoRaise(true);
    m_createRow->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_createRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    popoverLayout->addWidget(m_createRow);

    connect(m_branchButton, &QToolButton::clicked, this, &BranchSelectorView::togglePopover);
    connect(m_reloadButton, &QToolButton::clicked, this, &BranchSelectorView::reload);
    // Typing only filters the branches GitState already holds; it asks git for nothing.
    connect(m_search, &QLineEdit::textChanged, this, &BranchSelectorView::rebuildList);
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex& index) { chooseRow(index.row()); });
    // The focus may be in the field or in the list, and the arrow and Return keys have to work the
    // same from both.
    m_search->installEventFilter(this);
    m_list->installEventFilter(this);
    connect(m_createRow, &QToolButton::clicked, this, &BranchSelectorView::openNewBranchDialog);
    connect(&m_git, &GitState::statusChanged, this, &BranchSelectorView::refresh);
    connect(&m_git, &GitState::branchesChanged, this, &BranchSelectorView::rebuildList);
    // The signals report only later changes, so the state already present is shown here.
    refresh();
    rebuildList();
}

NewBranchDialog* BranchSelectorView::newBranchDialog() const
{
    return m_newBranchDialog;
}

QMessageBox* BranchSelectorView::alert() const
{
    return m_alert;
}

void BranchSelectorView::refresh()
{
    const L10n l10n = L10nEnvironment::of(this);
    const std::optional<GitStatus>& status = m_git.status();
    QFont buttonFont = font();
    buttonFont.setPixelSize(11);
    // Without a status the button shows an en dash in normal weight in place of a name.
    buttonFont.setWeight(status ? QFont::Medium : QFont::Normal);
    m_branchButton->setFont(buttonFont);
    // A branch name is shown as it is: a tool button draws no markup.
    const QString name = !status ? QString(QChar(0x2013))
                                 : QFontMetrics(buttonFont).elidedText(status->isDetachedHead ? QStringLiteral("HEAD")
                                                                                               : status->currentBranch,
                                                                       Qt::ElideMiddle, kBranchNameWidth);
    // The cast holds because the constructor puts a BranchButton in this member. The name passed
    // on is already shortened to 200 pixels; the tooltip carries it in full.
    static_cast<BranchButton*>(m_branchButton)
        ->display(SymbolGlyph::text(QStringLiteral("arrow.triangle.branch")) + QLatin1Char(' ') + name,
               SymbolGlyph::text(QStringLiteral("chevron.down")), status && status->hasUncommittedChanges);
    m_branchButton->setToolTip(status ? status->currentBranch : QString());
    QPalette reloadPalette = palette();
    reloadPalette.setColor(QPalette::ButtonText, m_isRefreshing ? palette().color(QPalette::Highlight)
                                                                : AppColors::color(AppColors::AppSecondary, palette()));
    // The button gets a palette of its own, coloured by m_isRefreshing; it has to be made anew
    // when the view's palette changes, which changeEvent sees to.
    m_reloadButton->setPalette(reloadPalette);
    m_reloadButton->setText(SymbolGlyph::text(QStringLiteral("arrow.clockwise")));
    m_reloadButton->setToolTip(l10n.text(QStringLiteral("Refresh"), QStringLiteral("更新")));
    m_search->setPlaceholderText(l10n.text(QStringLiteral("Search branches..."), QStringLiteral("ブランチを検索...")));
    m_createRow->setText(SymbolGlyph::text(QStringLiteral("plus")) + QLatin1Char(' ')
                         + l10n.text(QStringLiteral("Create New Branch..."), QStringLiteral("新しいブランチを作成...")));
}

void BranchSelectorView::rebuildList()
{
    m_model->setSections(BranchSections::build(m_git.branches(), m_search->text()), L10nEnvironment::of(this));
    // The list is as tall as its rows, up to its limit, so that no row is cut while there is room.
    int height = 2 * m_list->frameWidth();
    // Counting stops with the row that reaches the limit: with rows 40 high the eighth brings 320,
    // which is cut to 300, and the rest is left to scrolling.
    for (int row = 0; row < m_model->rowCount() && height < kListHeight; ++row)
        height += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(qMin(height, kListHeight));
    // An open popover has to follow the list's new fixed height as the search narrows or widens
    // it.
    if (m_popover->isVisible())
        m_popover->adjustSize();
}

void BranchSelectorView::chooseRow(int row)
{
    // Headers and rows out of range give no branch, and the current branch is not switched to
    // again. The copy is needed: chooseBranch clears the search, which rebuilds the model and
    // would leave a reference into its rows dangling.
    if (const GitBranch* branch = m_model->branch(row); branch && !branch->isCurrent)
        chooseBranch(GitBranch(*branch));
}

void BranchSelectorView::moveInList(int step)
{
    // Headers and the current branch cannot be chosen: they are stepped over.
    const int rows = m_model->rowCount();
    // With no current row the walk begins just outside the list: Down starts from -1 and looks at
    // 0 first, Up starts from `rows` and looks at the last. With a header at 0 and the current
    // branch at 1, the first Down lands on 2. If no choosable row is left in that direction, the
    // selection stays as it is.
    int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : (step > 0 ? -1 : rows);
    for (row += step; row >= 0 && row < rows; row += step) {
        if (m_model->flags(m_model->index(row)) & Qt::ItemIsSelectable) {
            m_list->setCurrentIndex(m_model->index(row));
            return;
        }
    }
}

bool BranchSelectorView::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_search || watched == m_list) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            // Handled here, the key moves the selection while the focus stays in the search field,
            // so typing can go on.
            moveInList(key == Qt::Key_Down ? 1 : -1);
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return without a selection takes the first choosable row, so a search can be
            // confirmed directly. A rebuild resets the model and drops the selection, so this is
            // the usual case after typing.
            if (!m_list->currentIndex().isValid())
                moveInList(1);
            if (m_list->currentIndex().isValid())
                chooseRow(m_list->currentIndex().row());
            // The key is consumed even when there was nothing to choose, so neither the field nor
            // the list acts on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BranchSelectorView::togglePopover()
{
    // Both refreshes are requested on every press, closing ones included. The popover opens with
    // the branches held now, and branchesChanged rebuilds the list when newer ones arrive.
    m_git.refreshStatus();
    m_git.refreshBranches();
    if (m_popover->isVisible()) {
        m_popover->hide();
        return;
    }
    // Rebuilt before showing, so the popover opens with the list at its final height.
    rebuildList();
    m_popover->showBelow(this);
    m_search->setFocus();
}

void BranchSelectorView::reload()
{
    m_isRefreshing = true;
    // Called once here to colour the mark and again by the timer to take the colour away, since
    // the colour is only applied in refresh.
    refresh();
    m_git.refreshStatus();
    m_git.refreshBranches();
    // The mark does not wait for the refreshes: it only says that the press was taken.
    m_clock.runAfter(kReloadSpin, this, [this] {
        m_isRefreshing = false;
        refresh();
    });
}

void BranchSelectorView::chooseBranch(const GitBranch& branch)
{
    m_popover->hide();
    // Clearing the text runs rebuildList at once through textChanged, so `branch` must not refer
    // to a row of the model.
    m_search->clear();
    if (branch.isRemote) {
        // Joins remote and branch, with "origin" where no remote is named: "feature" becomes
        // "origin/feature". The plain name goes along as a separate argument.
        const QString remoteBranch = branch.remoteName.value_or(QStringLiteral("origin")) + QLatin1Char('/') + branch.name;
        // The callback may run after this view is gone; the QPointer is null by then and the
        // outcome is dropped.
        QPointer<BranchSelectorView> self(this);
        m_git.checkoutRemoteBranch(remoteBranch, branch.name, [self](const Result<void>& outcome) {
            if (self)
                self->showError(outcome);
        });
        return;
    }
    // While no status is known there is nothing to ask about, and the switch goes ahead directly.
    if (m_git.status() && m_git.status()->hasUncommittedChanges) {
        askBeforeSwitching(branch.name);
        return;
    }
    performSwitch(branch.name);
}

void BranchSelectorView::askBeforeSwitching(const QString& name)
{
    const L10n l10n = L10nEnvironment::of(this);
    m_alert = AlertBox::create(window(),
                               l10n.text(QStringLiteral("You have uncommitted changes. Switch anyway?"),
                                         QStringLiteral("未コミットの変更があります。切り替えますか？")),
                               QString());
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    // Switching with changes is the risky answer: it is never the default.
    DialogButtons::addSafeCancel(*m_alert, l10n);
    QPushButton* proceed = m_alert->addButton(l10n.text(QStringLiteral("Switch"), QStringLiteral("切り替え")), QMessageBox::AcceptRole);
    // Only the Switch button leads on; any other answer leaves the branch as it is. `name` is
    // captured by value because open() returns at once, and the caller's branch no longer exists
    // when the button is pressed.
    connect(m_alert, &QMessageBox::buttonClicked, this, [this, proceed, name](QAbstractButton* button) {
        if (button == proceed)
            performSwitch(name);
    });
    m_alert->open();
}

void BranchSelectorView::performSwitch(const QString& name)
{
    QPointer<BranchSelectorView> self(this);
    m_git.switchBranch(name, [self](const Result<void>& outcome) {
        if (self)
            self->showError(outcome);
    });
}

void BranchSelectorView::openNewBranchDialog()
{
    m_popover->hide();
    m_newBranchDialog = new NewBranchDialog(window());
    m_newBranchDialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog is captured by value, so the name is read from the one that was accepted,
    // whatever the member points to by then. An empty name creates nothing.
    connect(m_newBranchDialog, &QDialog::accepted, this, [this, dialog = m_newBranchDialog] {
        const QString name = dialog->branchName();
        if (name.isEmpty())
            return;
        QPointer<BranchSelectorView> self(this);
        m_git.createBranch(name, [self](const Result<void>& outcome) {
            if (self)
                self->showError(outcome);
        });
    });
    m_newBranchDialog->open();
}

void BranchSelectorView::showError(const Result<void>& outcome)
{
    if (outcome.ok())
        return;
    const L10n l10n = L10nEnvironment::of(this);
    // An alert still open, such as the question before switching, is closed so that the error does
    // not stack on top of it.
    if (m_alert)
        m_alert->close();
    m_alert = AlertBox::create(window(), l10n.text(QStringLiteral("Branch switch failed"), QStringLiteral("ブランチ切り替えに失敗")),
                               l10n.failure(outcome.reason()));
    m_alert->setAttribute(Qt::WA_DeleteOnClose);
    m_alert->setDefaultButton(m_alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole));
    m_alert->open();
}

void BranchSelectorView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Texts, fonts and the reload button's palette are set by hand in refresh and do not follow
    // such changes themselves. The list is rebuilt because its headers are stored as translated
    // text.
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange) {
        refresh();
        rebuildList();
    }
}
