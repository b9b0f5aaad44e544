#include "platform/WindowsRights.h"

#include <QTest>

#include <windows.h>

#include <sddl.h>

#include <memory>

namespace {

using Refusal = platform::SettingsFileRead::Refusal;

const QString folder = QStringLiteral("C:\\Fetch Publisher");
// An account of this machine that is not the one running the test, as a second operator's would be.
const QString anotherAccount = QStringLiteral("S-1-5-21-0-0-0-1001");
// The local group the installer lets read the system settings.
const QString operatorsGroup = QStringLiteral("S-1-5-21-0-0-0-1002");

// This process's account, as SDDL writes it.
QString currentUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    char buffer[256];
    DWORD size = 0;
    const bool got = GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    if (!got || !ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text))
        return {};
    const QString sid = QString::fromWCharArray(text);
    LocalFree(text);
    return sid;
}

struct LocalFreer {
    void operator()(void* memory) const { LocalFree(memory); }
};
using Descriptor = std::unique_ptr<void, LocalFreer>;

Descriptor descriptorOf(const QString& sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(reinterpret_cast<const wchar_t*>(sddl.utf16()),
                                                              SDDL_REVISION_1, &descriptor, nullptr))
        qFatal("not a security descriptor: %s", qPrintable(sddl));
    return Descriptor(descriptor);
}

} // namespace

// Who may change a settings file or its folder on Windows. Wine keeps no access list on a file (it shows
// one made from the Unix mode, with Everyone for "others"), so the rules are checked on security
// descriptors written out here; scripts/windows.sh --test reads real files whose mode opens them to others.
class SettingsRightsTest : public QObject {
    Q_OBJECT

private slots:
    void onlyTheOwnerTheSystemAndTheAdministratorsMayChange_data();
    void onlyTheOwnerTheSystemAndTheAdministratorsMayChange();
};

void SettingsRightsTest::onlyTheOwnerTheSystemAndTheAdministratorsMayChange_data()
{
    QTest::addColumn<QString>("file");   // its SDDL; %1 is this account
    QTest::addColumn<QString>("inside"); // its folder's
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("readableByEveryone");

    const QString me = currentUserSid();
    QVERIFY(!me.isEmpty());
    const QString trusted = QStringLiteral("(A;;FA;;;SY)(A;;FA;;;BA)(A;;FA;;;%1)").arg(me);
    const QString file = QStringLiteral("O:%1D:P").arg(me) + trusted;
    const QString inside = QStringLiteral("O:%1D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;%1)").arg(me);
    const auto row = [](const char* name, const QString& fileSddl, const QString& folderSddl, Refusal refusal,
                        const QString& detail = {}, bool readable = false) {
        QTest::newRow(name) << fileSddl << folderSddl << int(refusal) << detail << readable;
    };
    const QString interactive = QStringLiteral("NT AUTHORITY\\INTERACTIVE");
    const QString powerUsers = QStringLiteral("BUILTIN\\Power Users");

    row("this account, the system and the administrators", file, inside, Refusal::None);
    // As the installer leaves the system settings: the operators' group reads them, and may not change them.
    row("the operators' group reads the administrators' file",
        QStringLiteral("O:BAD:P(A;;FA;;;SY)(A;;FA;;;BA)(A;;FR;;;%1)").arg(operatorsGroup),
        QStringLiteral("O:BAD:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;%1)").arg(operatorsGroup),
        Refusal::None);
    row("everyone reads", file + QStringLiteral("(A;;FR;;;WD)"), inside, Refusal::None, {}, true);
    row("another account reads", file + QStringLiteral("(A;;FR;;;%1)").arg(anotherAccount), inside,
        Refusal::None);

    row("INTERACTIVE writes", file + QStringLiteral("(A;;FW;;;IU)"), inside, Refusal::WritableByAccount,
        interactive);
    row("another account appends", file + QStringLiteral("(A;;0x4;;;%1)").arg(anotherAccount), inside,
        Refusal::WritableByAccount, anotherAccount);
    row("WRITE_DAC alone", file + QStringLiteral("(A;;WD;;;PU)"), inside, Refusal::WritableByAccount,
        powerUsers);
    row("WRITE_OWNER alone", file + QStringLiteral("(A;;WO;;;%1)").arg(anotherAccount), inside,
        Refusal::WritableByAccount, anotherAccount);
    row("full control through a generic right", file + QStringLiteral("(A;;GA;;;IU)"), inside,
        Refusal::WritableByAccount, interactive);
    // Everyone's denial reaches every account; a group's may not reach the account that is granted.
    row("denied to everyone before it is granted",
        QStringLiteral("O:%1D:P(D;;0xc0006;;;WD)").arg(me) + trusted + QStringLiteral("(A;;FA;;;IU)"), inside,
        Refusal::None);
    row("denied to a group the account may not be in",
        QStringLiteral("O:%1D:P(D;;FA;;;BU)").arg(me) + trusted +
            QStringLiteral("(A;;FW;;;%1)").arg(anotherAccount),
        inside, Refusal::WritableByAccount, anotherAccount);
    row("TrustedInstaller changes the folder, as under Program Files", file,
        inside + QStringLiteral("(A;CI;FA;;;S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464)"),
        Refusal::None);
    row("an entry for what the folder will hold only", file, inside + QStringLiteral("(A;OICIIO;FA;;;IU)"),
        Refusal::None);
    row("Everyone writes", file + QStringLiteral("(A;;FW;;;WD)"), inside, Refusal::WritableByEveryone);
    row("Authenticated Users: WRITE_DAC", file + QStringLiteral("(A;;WD;;;AU)"), inside,
        Refusal::WritableByEveryone);
    row("no access list", QStringLiteral("O:%1").arg(me), inside, Refusal::WritableByEveryone);
    row("owned by another account", QStringLiteral("O:%1D:P").arg(anotherAccount) + trusted, inside,
        Refusal::OwnedByAnother, anotherAccount);

    row("INTERACTIVE adds files to the folder", file, inside + QStringLiteral("(A;;0x2;;;IU)"),
        Refusal::FolderWritableByAccount, folder + u'\n' + interactive);
    row("another account deletes in the folder", file,
        inside + QStringLiteral("(A;;0x40;;;%1)").arg(anotherAccount), Refusal::FolderWritableByAccount,
        folder + u'\n' + anotherAccount);
    row("WRITE_DAC alone on the folder", file, inside + QStringLiteral("(A;;WD;;;PU)"),
        Refusal::FolderWritableByAccount, folder + u'\n' + powerUsers);
    row("Users add folders to the folder", file, inside + QStringLiteral("(A;;0x4;;;BU)"),
        Refusal::FolderWritableByEveryone, folder);
    row("the folder owned by another account", file,
        QStringLiteral("O:%1D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)").arg(anotherAccount),
        Refusal::FolderOwnedByAnother, folder + u'\n' + anotherAccount);
}

void SettingsRightsTest::onlyTheOwnerTheSystemAndTheAdministratorsMayChange()
{
    QFETCH(QString, file);
    QFETCH(QString, inside);
    QFETCH(int, refusal);
    QFETCH(QString, detail);
    QFETCH(bool, readableByEveryone);

    const Descriptor fileDescriptor = descriptorOf(file);
    const Descriptor folderDescriptor = descriptorOf(inside);
    const platform::SettingsFileRead judged =
        platform::judgeSettingsRights(fileDescriptor.get(), folderDescriptor.get(), folder);
    QCOMPARE(int(judged.refusal), refusal);
    QCOMPARE(judged.detail, detail);
    QCOMPARE(judged.readableByEveryone, readableByEveryone);
}

QTEST_GUILESS_MAIN(SettingsRightsTest)
#include "tst_core_settingsrights.moc"
