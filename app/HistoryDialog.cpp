#include "app/HistoryDialog.h"

#include "app/WindowTexts.h"
#include "core/ChangeLog.h"

#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

HistoryDialog::HistoryDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("historyDialog"));
    setWindowTitle(Texts::historyWindowTitle);
    titleLabel_ = new QLabel(this);
    titleLabel_->setObjectName(QStringLiteral("historyTitle"));
    titleLabel_->setWordWrap(true);
    model_ = new QStandardItemModel(this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("historyTable"));
    table_->setAccessibleName(Texts::historyWindowTitle);
    table_->setModel(model_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titleLabel_);
    layout->addWidget(table_);
    resize(900, 400);
}

void HistoryDialog::show(const QString& title, const QList<JournalRecord>& records)
{
    titleLabel_->setText(title);
    const std::vector<HistoryColumn>& columns = historyColumns();
    // This drops the header labels along with the old rows, so the titles have to be set again
    // each time.
    model_->clear();
    QStringList titles;
    for (const HistoryColumn& column : columns)
        titles << column.title;
    model_->setHorizontalHeaderLabels(titles);
    for (const JournalRecord& record : records) {
        QList<QStandardItem*> row;
        for (const HistoryColumn& column : columns)
            row << new QStandardItem(column.value(record)); // the model owns them
        model_->appendRow(row);
    }
    // Widths are measured from the contents, so this waits until the rows are in.
    table_->resizeColumnsToContents();
    table_->scrollToBottom();
    // Qualified because the two-argument show hides the inherited one. If the dialog is already
    // open, the next two calls bring it forward.
    QDialog::show();
    raise();
    activateWindow();
}
