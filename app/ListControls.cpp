#include "app/ListControls.h"

#include "app/WindowTexts.h"
#include "store/FetchColumns.h"
#include "store/FetchList.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr auto remoteFile = static_cast<int>(FetchColumns::RemoteFile);

// The widest value a column may hold, by its name: the number columns show any 32-bit value in full.
QString widestValueOf(FetchColumns::Column column)
{
    switch (column) {
    case FetchColumns::Verb:
        return QStringLiteral("MM");
    case FetchColumns::LocalFileOrDir:
        return QStringLiteral(".\\Graphics.xfs");
    case FetchColumns::RemoteFile:
        return QStringLiteral("graphics_0000.xfs");
    case FetchColumns::ApplicationId:
    case FetchColumns::FileVersion:
    case FetchColumns::FileSize:
        break;
    }
    return QStringLiteral("-2147483648");
}

// What a text needs in the grid: the printable ASCII advances in its font as the text is laid out
// (fractional, in 1/64 pixel), and for anything else the font's own measure of the text its delegate draws,
// which may show a character as more than itself (an invisible one as its code point).
FetchList::TextWidths textWidthsIn(const QTableView& grid)
{
    FetchList::TextWidths widths;
    widths.bytes.fill(FetchList::TextWidths::beyond);
    const QFontMetricsF metrics(grid.font());
    for (int code = 0x20; code < 0x7f; ++code)
        widths.bytes[static_cast<std::size_t>(code)] =
            static_cast<std::int32_t>(std::ceil(64 * metrics.horizontalAdvance(QChar(code))));
    const auto* delegate = qobject_cast<const QStyledItemDelegate*>(grid.itemDelegate());
    widths.other = [metrics, delegate, locale = grid.locale()](std::string_view text) {
        QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        if (delegate)
            shown = delegate->displayText(shown, locale);
        return static_cast<int>(std::ceil(metrics.horizontalAdvance(shown)));
    };
    return widths;
}

} // namespace

ListControls::ListControls(QTableView& grid, QWidget& findBar, QLineEdit& findEdit, QLabel& foundLabel,
                           QObject* parent)
    : QObject(parent)
    , grid_(grid)
    , findBar_(findBar)
    , findEdit_(findEdit)
    , foundLabel_(foundLabel)
{
    // Rows to select and copy, reached with the mouse (the list is still no stop for Tab); never edited.
    grid_.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_.setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid_.setFocusPolicy(Qt::ClickFocus);
    grid_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&grid_, &QWidget::customContextMenuRequested, this, &ListControls::showMenu);
    grid_.installEventFilter(this);
    viewport_ = grid_.viewport();
    viewport_->installEventFilter(this);

    // A title orders the list by its column, a second click the other way round, a third gives the server's
    // order back; nothing is ordered before the operator asks.
    QHeaderView* header = grid_.horizontalHeader();
    // Titles stay as they are over selected rows: in bold every one would need more room than it has.
    header->setHighlightSections(false);
    header->setSortIndicatorClearable(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    grid_.setSortingEnabled(true);
    header->setToolTip(
        Texts::hintSort.arg(QKeySequence(Qt::CTRL | Qt::Key_0).toString(QKeySequence::NativeText),
                            QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText),
                            QKeySequence(QKeySequence::Find).toString(QKeySequence::NativeText)));
    connect(header, &QHeaderView::sectionCountChanged, this, &ListControls::fitColumns);
    // The ordered column's title makes room for its arrow.
    connect(header, &QHeaderView::sortIndicatorChanged, this, &ListControls::fitColumns);

    connect(&findEdit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (list_)
            list_->find(text);
    });
    findEdit_.installEventFilter(this);
}

void ListControls::bind(QAbstractItemModel& shown, QAbstractItemModel& list)
{
    auto* fetchList = qobject_cast<FetchList*>(&list);
    if (fetchList == list_)
        return;
    if (list_)
        disconnect(list_, nullptr, this, nullptr);
    list_ = fetchList;
    fittedFirstRows_ = false;
    fittedWhole_ = false;
    disconnect(&shown, nullptr, this, nullptr);
    if (list_) {
        connect(list_, &FetchList::shownChanged, this, &ListControls::listChanged);
        // After the grid has followed a new order or find: the row the operator was on stays in sight.
        connect(&shown, &QAbstractItemModel::layoutChanged, this, &ListControls::scrollToCurrent);
        list_->find(findBar_.isVisible() ? findEdit_.text() : QString());
        listChanged();
    }
}

void ListControls::listChanged()
{
    const bool arriving = list_->arriving();
    const int held = list_->heldRows();
    // The columns fit the first rows as they show, and all of them once the list is whole.
    if (!list_->holdsResult() || (arriving && held == 0)) {
        fittedFirstRows_ = false;
        fittedWhole_ = false;
    }
    if (arriving && held > 0 && !fittedFirstRows_) {
        fittedFirstRows_ = true;
        fitColumns();
    } else if (!arriving && list_->holdsResult() && !fittedWhole_) {
        fittedWhole_ = true;
        fitColumns();
    }
    if (!arriving && newestPending_) {
        newestPending_ = false;
        showNewestEntry();
    }
    showFound();
}

void ListControls::showFound()
{
    foundLabel_.setVisible(findBar_.isVisible() && list_);
    if (list_)
        foundLabel_.setText(Texts::foundEntries(list_->rowCount(), list_->heldRows()));
}

void ListControls::openFind()
{
    if (!list_)
        return;
    const bool opening = !findBar_.isVisible();
    if (opening) {
        // Its clear button's picture is read through Qt's image plugins: loaded when a find first needs it,
        // not for the window's first paint.
        findEdit_.setClearButtonEnabled(true);
        findBar_.show();
        emit findShown(true);
    }
    findEdit_.setFocus(Qt::ShortcutFocusReason);
    findEdit_.selectAll();
    list_->find(findEdit_.text());
    showFound();
}

void ListControls::closeFind()
{
    if (!findBar_.isVisible())
        return;
    findBar_.hide();
    emit findShown(false);
    if (list_)
        list_->find({});
    showFound();
    // Back to the list, on the row the find was left at, now among all the others.
    grid_.setFocus(Qt::OtherFocusReason);
    scrollToCurrent();
}

void ListControls::showServerOrder()
{
    grid_.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void ListControls::scrollToCurrent()
{
    const QModelIndex current = grid_.currentIndex();
    if (current.isValid())
        grid_.scrollTo(current, QAbstractItemView::PositionAtCenter);
    else
        grid_.scrollToTop();
}

void ListControls::showNewestEntry()
{
    if (!list_) {
        grid_.scrollToBottom();
        return;
    }
    if (list_->arriving()) {
        newestPending_ = true;
        return;
    }
    if (list_->sortColumn() < 0 && list_->foundText().isEmpty()) {
        grid_.scrollToBottom();
        return;
    }
    // Ordered or found otherwise, the newest entry is wherever that put it.
    if (const std::optional<int> row = list_->shownRow(list_->heldRows() - 1))
        grid_.scrollTo(grid_.model()->index(*row, 0), QAbstractItemView::PositionAtCenter);
}

void ListControls::copyRows()
{
    if (!list_ || !grid_.selectionModel())
        return;
    // Rows from the selection's ranges, not one index per cell: a selection may hold a million rows.
    std::vector<int> rows;
    for (const QItemSelectionRange& range : grid_.selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    if (rows.empty())
        return;
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    QGuiApplication::clipboard()->setText(list_->tabSeparated(rows));
}

void ListControls::showMenu(const QPoint& at)
{
    QMenu menu(&grid_);
    menu.setObjectName(QStringLiteral("listMenu"));
    const auto add = [&](const QString& text, const QKeySequence& key, auto&& run) {
        QAction* action = menu.addAction(text, this, run);
        action->setShortcut(key); // shown beside the text; the window's own keys do the work
        action->setShortcutContext(Qt::WidgetShortcut);
        return action;
    };
    const bool selected = grid_.selectionModel() && grid_.selectionModel()->hasSelection();
    add(Texts::menuCopy, QKeySequence::Copy, [this] { copyRows(); })->setEnabled(selected && list_);
    add(Texts::menuSelectAll, QKeySequence::SelectAll, [this] { grid_.selectAll(); });
    menu.addSeparator();
    add(Texts::menuFind, QKeySequence::Find, [this] { openFind(); })->setEnabled(list_ != nullptr);
    add(Texts::menuServerOrder, QKeySequence(Qt::CTRL | Qt::Key_0), [this] {
        showServerOrder();
    })->setEnabled(grid_.horizontalHeader()->sortIndicatorSection() >= 0);
    menu.exec(grid_.viewport()->mapToGlobal(at));
}

bool ListControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &grid_ &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        // The grid alone would copy the one cell it is on.
        if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                copyRows();
            return true;
        }
    } else if (watched == &findEdit_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            closeFind();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // On to the rows found, the first of them unless one already is the current.
            grid_.setFocus(Qt::OtherFocusReason);
            if (!grid_.currentIndex().isValid() && grid_.model() && grid_.model()->rowCount() > 0)
                grid_.selectRow(0);
            return true;
        }
    } else if (watched == viewport_ && event->type() == QEvent::Resize) {
        spreadColumns();
    }
    return QObject::eventFilter(watched, event);
}

void ListControls::fitColumns()
{
    // The header's model: the header learns of a new one, and says its sections changed, before the grid.
    QAbstractItemModel* model = grid_.horizontalHeader()->model();
    if (!model)
        return;
    // Measured in the fonts the style sheet gives, which a list not yet shown does not have.
    grid_.ensurePolished();
    QHeaderView* header = grid_.horizontalHeader();
    header->ensurePolished();
    // A cell needs its text and the margins the style draws around it; a title what the header says it
    // needs, the room for the order's arrow included.
    const auto cellWidth = [this](const QString& text) {
        QStyleOptionViewItem cell;
        cell.initFrom(&grid_);
        cell.font = grid_.font(); // the option carries its own font, the application's by default
        cell.features = QStyleOptionViewItem::HasDisplay;
        cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        cell.text = text;
        const int gridLine = grid_.showGrid() ? 1 : 0;
        return grid_.style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, {}, &grid_).width() + gridLine;
    };
    const int columns = std::min(model->columnCount(), static_cast<int>(fitted_.size()));
    // The frame the style draws around a title's label, and around the ordered column's, with its arrow.
    const auto titleFrame = [header](bool ordered) {
        QStyleOptionHeader section;
        section.initFrom(header);
        section.rect = QRect(0, 0, 1000, 100); // any section: the header may not be laid out yet
        section.orientation = Qt::Horizontal;
        section.sortIndicator = ordered ? QStyleOptionHeader::SortDown : QStyleOptionHeader::None;
        return section.rect.width() -
               header->style()->subElementRect(QStyle::SE_HeaderLabel, &section, header).width();
    };
    const int plainFrame = titleFrame(false);
    const int orderedFrame = titleFrame(true);
    for (int column = 0; column < columns; ++column) {
        const QString title = model->headerData(column, Qt::Horizontal).toString();
        const bool ordered = header->isSortIndicatorShown() && header->sortIndicatorSection() == column;
        fitted_[static_cast<std::size_t>(column)] =
            header->fontMetrics().horizontalAdvance(title) + (ordered ? orderedFrame : plainFrame);
    }
    if (list_ && list_->holdsResult() && list_->heldRows() > 0) {
        fitToContents(*list_);
    } else {
        // Another list, or none yet: the widest value each column may hold, never the rows themselves, which
        // may be many.
        for (int column = 0; column < columns; ++column) {
            int& width = fitted_[static_cast<std::size_t>(column)];
            width = std::max(width, cellWidth(widestValueOf(static_cast<FetchColumns::Column>(column))));
        }
    }
    for (int column = 0; column < columns; ++column)
        header->resizeSection(column, fitted_[static_cast<std::size_t>(column)]);
    spreadColumns();
}

void ListControls::fitToContents(const FetchList& list)
{
    // Every distinct text once, a million file names summed from a table of widths: milliseconds.
    const QFontMetrics metrics = grid_.fontMetrics();
    const FetchList::TextWidths widths = textWidthsIn(grid_);
    QStyleOptionViewItem cell;
    cell.initFrom(&grid_);
    cell.font = grid_.font();
    cell.features = QStyleOptionViewItem::HasDisplay;
    cell.text = QStringLiteral("0");
    const int margins = grid_.style()->sizeFromContents(QStyle::CT_ItemViewItem, &cell, {}, &grid_).width() -
                        metrics.horizontalAdvance(cell.text) + (grid_.showGrid() ? 1 : 0);
    const int columns = std::min(list.columnCount(), static_cast<int>(fitted_.size()));
    for (int column = 0; column < columns; ++column) {
        int& fitted = fitted_[static_cast<std::size_t>(column)];
        fitted = std::max(fitted, list.widest(column, widths) + margins);
    }
}

void ListControls::spreadColumns()
{
    QAbstractItemModel* model = grid_.horizontalHeader()->model();
    if (!model || model->columnCount() <= remoteFile)
        return;
    QHeaderView* header = grid_.horizontalHeader();
    int others = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (column != remoteFile)
            others += header->sectionSize(column);
    }
    const int room = grid_.viewport()->width() - others;
    header->resizeSection(remoteFile, std::max(fitted_[static_cast<std::size_t>(remoteFile)], room));
}
