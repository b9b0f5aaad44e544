#include "core/ErrorText.h"
#include "core/Publication.h"
#include "core/RemoteFileName.h"

#include <QTest>

// The rules a RemoteFile must meet, as pure functions: what a download server cannot serve, and what the
// game's Windows clients cannot keep or a reader would take for another name. Each rule has a row per name
// the rule is about, and the accepted rows keep what is close to a rule but legal on every system. Built for
// Windows too, where the same rules must hold.
class RemoteFileNameTest : public QObject {
    Q_OBJECT

private slots:
    void rules_data();
    void rules();
    void shownAsTheOperatorCanReadIt_data();
    void shownAsTheOperatorCanReadIt();
};

namespace {

using Harm = RemoteFileProblem::Harm;

void accepted(const char* tag, const QString& name)
{
    QTest::newRow(tag) << name << QString() << Harm::NoServer;
}

void refused(const char* tag, const QString& name, const QString& rule, Harm harm)
{
    QTest::newRow(tag) << name << rule << harm;
}

QString device(const QString& base)
{
    return QStringLiteral(
               "\"%1\" es un nombre de dispositivo de Windows (CON, PRN, AUX, NUL, COM0-9, LPT0-9, "
               "con cualquier extensión): los clientes del juego en Windows no pueden guardar un "
               "archivo con ese nombre")
        .arg(base);
}

QString windowsCharacter(QChar character)
{
    return QStringLiteral("contiene \"%1\", que Windows no admite en un nombre de archivo (< > : \" | ? *)")
        .arg(character);
}

QString invisible(const char* codePoint)
{
    return QStringLiteral("contiene un carácter que no se ve o que cambia la dirección del texto (%1): dos "
                          "nombres que se leen igual serían archivos distintos")
        .arg(QLatin1String(codePoint));
}

QString control(const char* codePoint)
{
    return QStringLiteral("contiene un carácter de control (%1)").arg(QLatin1String(codePoint));
}

} // namespace

void RemoteFileNameTest::rules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rule"); // empty: taken
    QTest::addColumn<Harm>("harm");

    accepted("a plain name", QStringLiteral("Graphics_1205.xfs"));
    accepted("letters beyond ASCII", QStringLiteral("Ñandú_Ĉapitro.xfs"));
    accepted("accents in NFC", QStringLiteral("Café_ñoño_Überschrift.xfs"));
    accepted("other scripts", QStringLiteral("画像_графика.xfs"));
    accepted("a character beyond the first plane", QStringLiteral("\U0001F3AE_1205.xfs"));
    accepted("the first character after the C1 controls", QStringLiteral("¡listo!.xfs"));
    accepted("a plain space inside", QStringLiteral("Graphics 1205.xfs"));
    accepted("a leading dot", QStringLiteral(".hidden.xfs"));
    accepted("a dot inside", QStringLiteral("Graphics.1205.xfs"));
    accepted("a device's name inside a longer one", QStringLiteral("CONSOLE.xfs"));
    accepted("a device's name after another word", QStringLiteral("my_aux.xfs"));
    accepted("COM with two digits", QStringLiteral("COM10.xfs"));
    accepted("LPT without a digit", QStringLiteral("LPT.xfs"));
    accepted("NULL", QStringLiteral("NULL.xfs"));
    accepted("punctuation Windows takes", QStringLiteral("a+b=c,d;e[1]{2}(3)#4%5&6'7~8!9@$^.xfs"));
    accepted("empty, left to the operator", QString());

    // What no download server can serve.
    refused("a slash", QStringLiteral("graphics/evil.xfs"), QStringLiteral("contiene \"/\""), Harm::NoServer);
    refused("a backslash", QStringLiteral("..\\..\\Windows\\evil.xfs"), QStringLiteral("contiene \"\\\""),
            Harm::NoServer);
    refused("dot", QStringLiteral("."), QStringLiteral("es \".\" o \"..\""), Harm::NoServer);
    refused("dot dot", QStringLiteral(".."), QStringLiteral("es \".\" o \"..\""), Harm::NoServer);
    refused("a newline", QStringLiteral("a\nb.xfs"), control("U+000A"), Harm::NoServer);
    refused("a tab", QStringLiteral("a\tb.xfs"), control("U+0009"), Harm::NoServer);
    refused("DEL", QStringLiteral("a\x7F") + QStringLiteral("b.xfs"), control("U+007F"), Harm::NoServer);
    refused("the first C1 control", QStringLiteral("a\u0080b.xfs"), control("U+0080"), Harm::NoServer);
    refused("a C1 control", QStringLiteral("a\u0085b.xfs"), control("U+0085"), Harm::NoServer);
    refused("the last C1 control", QStringLiteral("a\u009Fb.xfs"), control("U+009F"), Harm::NoServer);
    refused("bytes that were not UTF-8", QStringLiteral("bad\uFFFD.xfs"),
            QStringLiteral("no es texto UTF-8 válido"), Harm::NoServer);
    refused("a lone surrogate", QStringLiteral("bad") + QChar(0xD800) + QStringLiteral(".xfs"),
            QStringLiteral("no es texto UTF-8 válido"), Harm::NoServer);

    // Windows' device names, with any extension, in any case.
    refused("CON", QStringLiteral("CON"), device(QStringLiteral("CON")), Harm::Clients);
    refused("con with an extension", QStringLiteral("con.xfs"), device(QStringLiteral("con")), Harm::Clients);
    refused("aux.xfs", QStringLiteral("aux.xfs"), device(QStringLiteral("aux")), Harm::Clients);
    refused("NUL.xfs", QStringLiteral("NUL.xfs"), device(QStringLiteral("NUL")), Harm::Clients);
    refused("NUL with two extensions", QStringLiteral("Nul.tar.xfs"), device(QStringLiteral("Nul")),
            Harm::Clients);
    refused("PRN", QStringLiteral("PRN.xfs"), device(QStringLiteral("PRN")), Harm::Clients);
    refused("COM1", QStringLiteral("COM1.xfs"), device(QStringLiteral("COM1")), Harm::Clients);
    refused("com9", QStringLiteral("com9"), device(QStringLiteral("com9")), Harm::Clients);
    refused("COM0", QStringLiteral("COM0.xfs"), device(QStringLiteral("COM0")), Harm::Clients);
    refused("LPT1", QStringLiteral("LPT1.xfs"), device(QStringLiteral("LPT1")), Harm::Clients);
    refused("lpt9", QStringLiteral("lpt9.xfs"), device(QStringLiteral("lpt9")), Harm::Clients);
    refused("LPT with a superscript digit", QStringLiteral("LPT¹.xfs"), device(QStringLiteral("LPT¹")),
            Harm::Clients);
    refused("CONIN$", QStringLiteral("CONIN$.xfs"), device(QStringLiteral("CONIN$")), Harm::Clients);
    refused("a device's name and a space", QStringLiteral("AUX .xfs"), device(QStringLiteral("AUX ")),
            Harm::Clients);

    // What Windows strips from the end of a name.
    refused("a trailing dot", QStringLiteral("Graphics_1206.xfs."),
            QStringLiteral("acaba en un punto, que Windows quita del nombre: los clientes del juego lo "
                           "guardarían con el nombre de otro archivo"),
            Harm::Clients);
    refused("a trailing space", QStringLiteral("Graphics_1206.xfs "),
            QStringLiteral("acaba en un espacio, que Windows quita del nombre: los clientes del juego lo "
                           "guardarían con el nombre de otro archivo"),
            Harm::Clients);

    // The characters Windows refuses in a name.
    for (const QChar character : QStringLiteral("<>:\"|?*"))
        refused(qPrintable(QStringLiteral("the character %1").arg(character)),
                QStringLiteral("Graphics") + character + QStringLiteral("1206.xfs"),
                windowsCharacter(character), Harm::Clients);

    // Characters that show nothing, or turn the text around.
    refused("a zero width space", QStringLiteral("Graph\u200Bics_1206.xfs"), invisible("U+200B"),
            Harm::Clients);
    refused("a zero width joiner", QStringLiteral("Graph\u200Dics.xfs"), invisible("U+200D"), Harm::Clients);
    refused("a right-to-left mark", QStringLiteral("Graph\u200Fics.xfs"), invisible("U+200F"), Harm::Clients);
    refused("a right-to-left override", QStringLiteral("Graphics_\u202Esfx.exe"), invisible("U+202E"),
            Harm::Clients);
    refused("a direction isolate", QStringLiteral("Graphics\u2066.xfs"), invisible("U+2066"), Harm::Clients);
    refused("a byte order mark", QStringLiteral("\uFEFFGraphics.xfs"), invisible("U+FEFF"), Harm::Clients);
    refused("a word joiner", QStringLiteral("Graph\u2060ics.xfs"), invisible("U+2060"), Harm::Clients);
    refused("a soft hyphen", QStringLiteral("Graph\u00ADics.xfs"), invisible("U+00AD"), Harm::Clients);
    refused("the line separator", QStringLiteral("a\u2028b.xfs"), invisible("U+2028"), Harm::Clients);
    refused("the paragraph separator", QStringLiteral("a\u2029b.xfs"), invisible("U+2029"), Harm::Clients);
    refused("a no-break space", QStringLiteral("Graphics\u00A01206.xfs"), invisible("U+00A0"), Harm::Clients);
    refused("an ideographic space", QStringLiteral("Graphics\u30001206.xfs"), invisible("U+3000"),
            Harm::Clients);
    refused("a variation selector", QStringLiteral("Graphics\uFE0F.xfs"), invisible("U+FE0F"), Harm::Clients);
    refused("a Hangul filler", QStringLiteral("Graphics\u3164.xfs"), invisible("U+3164"), Harm::Clients);
    refused("a tag character", QStringLiteral("Graphics\U000E0041.xfs"), invisible("U+E0041"), Harm::Clients);
    refused("a noncharacter", QStringLiteral("Graphics\uFDD0.xfs"), invisible("U+FDD0"), Harm::Clients);

    // Written with combining characters, a name looks the same as its composed form and is another file.
    refused(
        "not in NFC", QStringLiteral("Cafe\u0301.xfs"),
        QStringLiteral("no está en la forma normalizada de Unicode (NFC), sino escrito con caracteres que "
                       "se combinan: se ve igual que \"Café.xfs\", que es como debe escribirse, y sería "
                       "otro archivo"),
        Harm::Clients);
}

void RemoteFileNameTest::rules()
{
    QFETCH(QString, name);
    QFETCH(QString, rule);
    QFETCH(Harm, harm);
    const std::optional<RemoteFileProblem> problem = remoteFileProblem(name);
    QCOMPARE(problem ? problem->rule : QString(), rule);
    if (problem)
        QCOMPARE(problem->harm, harm);
    // The window's fields go through the same rule on their way to the server, with the message that names
    // the file and the rule.
    PublicationText text;
    text.remoteFile = name;
    text.fileVersion = text.fileSize = text.versionLimit = QStringLiteral("1");
    if (rule.isEmpty()) {
        QCOMPARE(toPublication(text).entry.remoteFile, name);
        return;
    }
    const QString consequence = harm == Harm::NoServer
                                    ? QStringLiteral(". Ningún servidor de descargas puede servirlo con ese "
                                                     "nombre; cámbielo.")
                                    : QStringLiteral("; cámbielo.");
    try {
        toPublication(text);
        QFAIL("taken");
    } catch (const RemoteFileNameError& error) {
        QCOMPARE(error.message(), QStringLiteral("el nombre de archivo \"%1\" no se puede publicar como "
                                                 "RemoteFile: %2%3")
                                      .arg(shownRemoteFile(name), rule, consequence));
    }
}

void RemoteFileNameTest::shownAsTheOperatorCanReadIt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("inMessage"); // shownRemoteFile
    QTest::addColumn<QString>("inList");    // visible, as show's table and the window's list draw it
    QTest::newRow("plain") << QStringLiteral("Ñandú 1205.xfs") << QStringLiteral("Ñandú 1205.xfs")
                           << QStringLiteral("Ñandú 1205.xfs");
    QTest::newRow("a control character")
        << QStringLiteral("a\nb.xfs") << QStringLiteral("a<U+000A>b.xfs") << QStringLiteral("a␊b.xfs");
    QTest::newRow("a C1 control") << QStringLiteral("a\u009Bb.xfs") << QStringLiteral("a<U+009B>b.xfs")
                                  << QStringLiteral("a\uFFFDb.xfs");
    QTest::newRow("a zero width space")
        << QStringLiteral("Graph\u200Bics_1206.xfs") << QStringLiteral("Graph<U+200B>ics_1206.xfs")
        << QStringLiteral("Graph<U+200B>ics_1206.xfs");
    QTest::newRow("a right-to-left override")
        << QStringLiteral("a\u202Esfx.xfs") << QStringLiteral("a<U+202E>sfx.xfs")
        << QStringLiteral("a<U+202E>sfx.xfs");
    QTest::newRow("a byte order mark") << QStringLiteral("\uFEFFa.xfs") << QStringLiteral("<U+FEFF>a.xfs")
                                       << QStringLiteral("<U+FEFF>a.xfs");
    QTest::newRow("a tag beyond the first plane")
        << QStringLiteral("a\U000E0041.xfs") << QStringLiteral("a<U+E0041>.xfs")
        << QStringLiteral("a<U+E0041>.xfs");
    QTest::newRow("a character beyond the first plane")
        << QStringLiteral("\U0001F3AE.xfs") << QStringLiteral("\U0001F3AE.xfs")
        << QStringLiteral("\U0001F3AE.xfs");
}

void RemoteFileNameTest::shownAsTheOperatorCanReadIt()
{
    QFETCH(QString, name);
    QFETCH(QString, inMessage);
    QFETCH(QString, inList);
    QCOMPARE(shownRemoteFile(name), inMessage);
    QCOMPARE(visible(name), inList);
}

QTEST_MAIN(RemoteFileNameTest)
#include "tst_core_remotefilename.moc"
