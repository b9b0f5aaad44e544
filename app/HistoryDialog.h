#pragma once

#include "core/Journal.h"

#include <QDialog>

class QLabel;
class QStandardItemModel;
class QTableView;

// The last changes as a read-only table, newest last, with the columns of fetch-publisher history.
class HistoryDialog final : public QDialog {
    Q_OBJECT

public:
    explicit HistoryDialog(QWidget* parent);
    // Fills the table and brings the dialog up.
    void show(const QString& title, const QList<JournalRecord>& records);

private:
    QLabel* titleLabel_ = nullptr;
    QStandardItemModel* model_ = nullptr;
    QTableView* table_ = nullptr;
};
