#pragma once

#include "store/FetchColumns.h"

#include <QObject>
#include <QPointer>

#include <array>

class FetchList;
class QAbstractItemModel;
class QLabel;
class QLineEdit;
class QPoint;
class QTableView;
class QWidget;

// What the operator does with the fetch list in the window, beyond reading it: ordering it by a title,
// selecting and copying rows, finding a text, and columns that fit what they hold, RemoteFile taking the room
// the window gains. It stays a view: nothing in it can be edited. The window places the grid and the find
// bar.
class ListControls final : public QObject {
    Q_OBJECT

public:
    // The find bar holds findEdit; foundLabel (in the status bar) counts what a find shows.
    ListControls(QTableView& grid, QWidget& findBar, QLineEdit& findEdit, QLabel& foundLabel,
                 QObject* parent);

    // The grid now shows this model (the store's list, seen through the window's link to it).
    void bind(QAbstractItemModel& shown, QAbstractItemModel& list);
    void openFind();
    void closeFind();
    // The selected rows, as the grid orders them, with the titles, to the clipboard.
    void copyRows();
    void showServerOrder();
    // Scrolls to the list's newest entry, its last in the server's order, once it is in.
    void showNewestEntry();
    // Widths from the titles and what the columns may hold; then RemoteFile takes what room is left.
    void fitColumns();
    void spreadColumns();

signals:
    // The find bar opened or closed: the window makes room for it, or gives the room back.
    void findShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMenu(const QPoint& at);
    void listChanged();
    void showFound();
    void scrollToCurrent();
    void fitToContents(const FetchList& list);

    QTableView& grid_;
    QWidget* viewport_ = nullptr; // the grid's, where it draws its rows
    QWidget& findBar_;
    QLineEdit& findEdit_;
    QLabel& foundLabel_;
    QPointer<FetchList> list_;
    bool fittedFirstRows_ = false;
    bool fittedWhole_ = false;
    bool newestPending_ = false;
    // What each column's contents need, the titles included; RemoteFile is given at least this much.
    std::array<int, FetchColumns::count> fitted_{};
};
