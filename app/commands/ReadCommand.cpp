#include "app/commands/ReadCommand.h"

#include "app/BusyCursor.h"
#include "app/TForm1.h"
#include "app/commands/CommandGuard.h"
#include "core/Texts.h"

#include <QIdentityProxyModel>
#include <QLineEdit>
#include <QTableView>

#include <optional>

void readCommand(TForm1& form)
{
    runGuarded(form.messenger(), Texts::readFailed, [&] {
        std::optional<std::int32_t> limit;
        {
            const BusyCursor busy;
            limit = form.store().readVersionLimit(TForm1::applicationId);
        }
        if (limit)
            form.sEdit5->setText(QString::number(*limit));
        else
            form.messenger().show(Texts::noVersionLimit);
        {
            const BusyCursor busy;
            form.store().listFetchEntries();
        }
        if (form.DataSource1->sourceModel() != &form.store().fetchList())
            form.DataSource1->setSourceModel(&form.store().fetchList());
        if (form.DBGrid1->model() != form.DataSource1)
            form.DBGrid1->setModel(form.DataSource1);
    });
}
