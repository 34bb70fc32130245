/*
 * Qt Test cases for the pex edit widgets, the system UI helpers and the Qt UI services. Most cases
 * hand a FakeUiServices to the code under test and then read its beep count and recorded message
 * boxes to check what the user would have heard and seen. Keystrokes go through QTest. Focus cases
 * use a shown, active window, because focus-out handling only runs on real focus changes. The
 * dialog case uses the real TkelQtUiServices and inspects the modal file dialog from a timer while
 * it is open.
 */
#include "widgets/ke7_directorykeycombobox.h"
#include "framework/ke7_error.h"
#include "framework/ke7_sys.h"
#include "widgets/ke7_qtuiservices.h"
#include "widgets/ke7_sysui.h"
#include "widgets/pexdirectoryedit.h"
#include "widgets/pexedit.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

// Registering the enum lets QTest::addColumn and QFETCH carry TpexDataType values in data-driven
// rows.
Q_DECLARE_METATYPE(TpexDataType)

class SysUiTest : public QObject
{
    Q_OBJECT

    // A window with two pex edits and a button, shown and active so focus changes are real.
    struct Fenster
    {
        // Owns both edits through Qt parenting, so they are destroyed together with the window
        // when a Fenster leaves scope.
        QWidget w;
        TpexEdit *a;
        TpexEdit *b;
        explicit Fenster(TkelUiServices *ui)
        {
            auto *l = new QVBoxLayout(&w);
            a = new TpexEdit(&w, ui);
            b = new TpexEdit(&w, ui);
            l->addWidget(a);
            l->addWidget(b);
            w.show();
            // Activation alone is not awaited here; each test that relies on focus calls
            // qWaitForWindowActive before moving it.
            w.activateWindow();
        }
    };

private slots:
    void tastenDerZahlenarten_data()
    {
        QTest::addColumn<TpexDataType>("typ");
        QTest::addColumn<QString>("tasten");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("beeps");
        // Each row gives a typed key sequence, the text that must remain and how many keys were
        // refused with a beep. For example, word "1a2-+,3" keeps 1, 2 and 3 and beeps for a, -, +
        // and the comma, so 4.
        QTest::newRow("text nimmt alles") << TpexDataType::pexdtText << "a1,-x"
                                          << "a1,-x" << 0;
        QTest::newRow("word nur ziffern") << TpexDataType::pexdtWord << "1a2-+,3"
                                          << "123" << 4;
        QTest::newRow("integer mit vorzeichen") << TpexDataType::pexdtInteger << "-1a2,+"
                                                << "-12+" << 2;
        // In "1,2,5.e" the second comma, the dot and the e are refused, so 3 beeps. A float
        // accepts only one comma as its separator.
        QTest::newRow("float ein komma") << TpexDataType::pexdtFloat << "1,2,5.e"
                                         << "1,25" << 3;
        QTest::newRow("currency") << TpexDataType::pexdtCurrency << "-3,50 x"
                                  << "-3,50" << 2;
    }
    void tastenDerZahlenarten()
    {
        QFETCH(TpexDataType, typ);
        QFETCH(QString, tasten);
        QFETCH(QString, text);
        QFETCH(int, beeps);
        FakeUiServices ui;
        TpexEdit e(nullptr, &ui);
        e.setDataType(typ);
        QTest::keyClicks(&e, tasten);
        QCOMPARE(e.text(), text);
        QCOMPARE(ui.beeps, beeps);
        // Control keys always work.
        QTest::keyClick(&e, Qt::Key_Backspace);
        // Backspace removes the last accepted character without a beep, which holds for every
        // type, including text.
        QCOMPARE(e.text(), text.chopped(1));
        QCOMPARE(ui.beeps, beeps);
    }

    void kommaErsetztDieAuswahl()
    {
        FakeUiServices ui;
        TpexEdit e(nullptr, &ui);
        e.setDataType(TpexDataType::pexdtFloat);
        e.setText(QStringLiteral("1,5"));
        // Selecting the only comma means typing a comma replaces it rather than adding a second
        // one, so it must be accepted without a beep.
        e.setSelection(1, 1);
        QTest::keyClick(&e, ',');
        QCOMPARE(e.text(), QStringLiteral("1,5"));
        QCOMPARE(ui.beeps, 0);
    }

    void integerWert()
    {
        FakeUiServices ui;
        TpexEdit e(nullptr, &ui);
        e.setDataType(TpexDataType::pexdtWord);
        // An empty edit reads as 0 instead of throwing.
        QCOMPARE(e.IntegerWert(), 0);
        e.setIntegerWert(42);
        QCOMPARE(e.text(), QStringLiteral("42"));
        QCOMPARE(e.IntegerWert(), 42);
        try {
            e.setIntegerWert(-1);
            QFAIL("kein Fehler");
        } catch (const TkelFehler &f) {
            // The expected message is compared character for character, spelling included, so it
            // must match the thrown text exactly.
            QCOMPARE(f.text(), QStringLiteral("Wert kann nicht nagativ sein"));
        }
        // A refused negative value for a word must leave the previous text untouched.
        QCOMPARE(e.text(), QStringLiteral("42"));

        e.setDataType(TpexDataType::pexdtInteger);
        e.setIntegerWert(-7);
        QCOMPARE(e.IntegerWert(), -7);
        // Surrounding blanks and a leading plus sign are accepted when reading an integer.
        e.setText(QStringLiteral("  +12 "));
        QCOMPARE(e.IntegerWert(), 12);
        e.setText(QStringLiteral("1-2"));
        QVERIFY_THROWS_EXCEPTION(TkelFehler, e.IntegerWert());
    }

    void normalform_data()
    {
        QTest::addColumn<TpexDataType>("typ");
        QTest::addColumn<QString>("eingabe");
        // Normalform must throw TkelFehler for rows marked "!", and otherwise return the given
        // string.
        QTest::addColumn<QString>("normal"); // "!" = conversion error
        QTest::newRow("word führende nullen") << TpexDataType::pexdtWord << "007"
                                              << "7";
        QTest::newRow("word negativ") << TpexDataType::pexdtWord << "-3"
                                      << "!";
        QTest::newRow("integer plus") << TpexDataType::pexdtInteger << "+0012"
                                      << "12";
        QTest::newRow("integer nur minus") << TpexDataType::pexdtInteger << "-"
                                           << "!";
        QTest::newRow("integer zu groß") << TpexDataType::pexdtInteger << "99999999999"
                                         << "!";
        // Text of blanks only counts as empty and normalizes to an empty string instead of
        // failing.
        QTest::newRow("leer bleibt leer") << TpexDataType::pexdtInteger << "   "
                                          << "";
        QTest::newRow("float") << TpexDataType::pexdtFloat << "01,50"
                               << "1,5";
        QTest::newRow("float ganz") << TpexDataType::pexdtFloat << "2,"
                                    << "2";
        QTest::newRow("float punkt") << TpexDataType::pexdtFloat << "1.5"
                                     << "!";
        // Currency is rounded to four decimals: 3,141592 becomes 3,1416, and -0,00001 rounds to 0
        // with no minus sign.
        QTest::newRow("currency gerundet") << TpexDataType::pexdtCurrency << "3,141592"
                                           << "3,1416";
        QTest::newRow("currency rund") << TpexDataType::pexdtCurrency << "-0,00001"
                                       << "0";
        QTest::newRow("text unverändert") << TpexDataType::pexdtText << " a "
                                          << " a ";
    }
    void normalform()
    {
        QFETCH(TpexDataType, typ);
        QFETCH(QString, eingabe);
        QFETCH(QString, normal);
        TpexEdit e;
        e.setDataType(typ);
        e.setText(eingabe);
        if (normal == QLatin1String("!"))
            QVERIFY_THROWS_EXCEPTION(TkelFehler, e.Normalform());
        else
            QCOMPARE(e.Normalform(), normal);
    }

    void verlassenSchreibtNormalformUndRichtetAus()
    {
        FakeUiServices ui;
        Fenster f(&ui);
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.b->setFocus();
        // The type is set while a is unfocused, so a number edit must be right-aligned at rest.
        f.a->setDataType(TpexDataType::pexdtInteger);
        QVERIFY(f.a->alignment() & Qt::AlignRight);
        f.a->setFocus();
        QVERIFY(f.a->hasFocus());
        // While it has the focus, the number edit switches to left alignment for typing.
        QVERIFY(f.a->alignment() & Qt::AlignLeft);
        QTest::keyClicks(f.a, QStringLiteral("+007"));
        QTest::keyClick(f.a, Qt::Key_Tab);
        QVERIFY(f.b->hasFocus());
        // Leaving by Tab writes the normal form back, so "+007" becomes "7", and the right
        // alignment returns.
        QCOMPARE(f.a->text(), QStringLiteral("7"));
        QVERIFY(f.a->alignment() & Qt::AlignRight);
        QVERIFY(f.b->alignment() & Qt::AlignLeft); // a text edit stays left
        QCoreApplication::processEvents();
        // Events are processed first so that any message box posted after the focus change would
        // already have been recorded. A valid value must produce none.
        QVERIFY(ui.boxes.isEmpty());
    }

    void umwandlungsfehlerHoltDenFokusZurueck()
    {
        FakeUiServices ui;
        Fenster f(&ui);
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        f.a->setDataType(TpexDataType::pexdtInteger);
        f.a->setFocus();
        QTest::keyClicks(f.a, QStringLiteral("1-2"));
        // A mouse focus change away from an edit holding "1-2" must trigger the conversion error.
        f.b->setFocus(Qt::MouseFocusReason);
        // Focus returns asynchronously, so the check is retried for up to 5000 ms instead of being
        // tested once.
        QTRY_VERIFY_WITH_TIMEOUT(f.a->hasFocus(), 5000);
        // The invalid text is kept so the user can correct it, and exactly one error box and one
        // beep are recorded.
        QCOMPARE(f.a->text(), QStringLiteral("1-2"));
        QCOMPARE(ui.texte(), QStringList { "'1-2' ist kein gültiger Integerwert" });
        QCOMPARE(ui.boxes.at(0).art, TkelUiServices::Art::Fehler);
        QCOMPARE(ui.beeps, 1);
    }

    void feldLeer()
    {
        FakeUiServices ui;
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        auto *ed = new QLineEdit(&w);
        auto *spin = new QSpinBox(&w);
        auto *anderes = new QLineEdit(&w);
        l->addWidget(ed);
        l->addWidget(spin);
        l->addWidget(anderes);
        w.show();
        anderes->setFocus();

        // A line edit with only blanks counts as empty. FeldLeer then shows an information box and
        // moves the focus to the field.
        ed->setText(QStringLiteral("  "));
        QVERIFY(FeldLeer(ui, QStringLiteral("Zielpfad"), ed));
        QCOMPARE(ui.letzterText(), QStringLiteral("Das Feld Zielpfad muss ausgefüllt werden."));
        QCOMPARE(ui.boxes.last().art, TkelUiServices::Art::Information);
        QCOMPARE(w.focusWidget(), ed);
        ed->setText(QStringLiteral(" x "));
        QVERIFY(!FeldLeer(ui, QStringLiteral("Zielpfad"), ed));

        anderes->setFocus();
        // A spin box at its initial value counts as empty, and a value of 3 does not.
        QVERIFY(FeldLeer(ui, QStringLiteral("Bildgröße"), spin));
        QCOMPARE(ui.letzterText(), QStringLiteral("Das Feld Bildgröße muss ausgefüllt werden."));
        QCOMPARE(w.focusWidget(), spin);
        spin->setValue(3);
        QVERIFY(!FeldLeer(ui, QStringLiteral("Bildgröße"), spin));
        // Only the two empty hits produced boxes, and none of them beeped.
        QCOMPARE(ui.boxes.size(), 2);
        QCOMPARE(ui.beeps, 0);

        // Folder fields: blanks are a (strange) folder name; only no folder at all is empty.
        auto *ordnerEdit = new TpexDirectoryEdit(&w, &ui);
        auto *picker = new TkelDirectoryKeyComboBox(&w, &ui);
        l->addWidget(ordnerEdit);
        l->addWidget(picker);
        QVERIFY(FeldLeer(ui, QStringLiteral("Ziel"), ordnerEdit));
        // For folder fields a single blank is a filled value, unlike a plain line edit.
        ordnerEdit->setText(QStringLiteral(" "));
        QVERIFY(!FeldLeer(ui, QStringLiteral("Ziel"), ordnerEdit));
        QVERIFY(FeldLeer(ui, QStringLiteral("Vorlage"), picker));
        QCOMPARE(ui.letzterText(), QStringLiteral("Das Feld Vorlage muss ausgefüllt werden."));
        // The picker stays empty until a folder has been both added and selected.
        picker->AddDirectory(QStringLiteral("/tmp/"));
        picker->SetDirectory(QStringLiteral("/tmp/"));
        QVERIFY(!FeldLeer(ui, QStringLiteral("Vorlage"), picker));
        // The count rises to 4 because the folder edit and the picker each reported once while
        // empty.
        QCOMPARE(ui.boxes.size(), 4);
    }

    void controlFokusHoltVerschachtelteSeitenNachVorn()
    {
        QWidget w;
        auto *l = new QVBoxLayout(&w);
        auto *aussen = new QTabWidget(&w);
        l->addWidget(aussen);
        auto *seite1 = new QLineEdit;
        aussen->addTab(seite1, QStringLiteral("Eins"));
        auto *innen = new QTabWidget;
        aussen->addTab(innen, QStringLiteral("Zwei"));
        innen->addTab(new QWidget, QStringLiteral("A"));
        auto *seiteB = new QWidget;
        auto *lb = new QVBoxLayout(seiteB);
        auto *ziel = new QLineEdit(seiteB);
        lb->addWidget(ziel);
        innen->addTab(seiteB, QStringLiteral("B"));
        w.show();
        seite1->setFocus();
        QCOMPARE(aussen->currentIndex(), 0);
        // The target sits on page B of an inner tab widget, which is itself on the outer widget's
        // second page, so it starts hidden.
        QVERIFY(!ziel->isVisible());

        // ControlFokus must select every enclosing tab page from the outside in, and only then
        // give the control the focus.
        ControlFokus(ziel);
        QCOMPARE(aussen->currentIndex(), 1);
        QCOMPARE(innen->currentIndex(), 1);
        QVERIFY(ziel->isVisible());
        QCOMPARE(w.focusWidget(), ziel);

        // A control that cannot take the focus only gets its page brought forward.
        aussen->setCurrentIndex(0);
        seite1->setFocus();
        // Disabling the target checks that its pages are still raised even though it cannot accept
        // focus.
        ziel->setEnabled(false);
        ControlFokus(ziel);
        QCOMPARE(aussen->currentIndex(), 1);
        QVERIFY(w.focusWidget() != ziel);
        // A null control is passed only to check that the call returns.
        ControlFokus(nullptr);
    }

    void breiteAnpassen()
    {
        QWidget eltern;
        eltern.resize(300, 100);
        auto *c = new QWidget(&eltern);
        c->setGeometry(20, 10, 50, 20);
        // With the parent 300 wide and the control at x 20, the default leaves a right margin of
        // 20, so 300 - 20 - 20 = 260. With a margin of 5 the width is 275.
        BreiteAnpassen(c);
        QCOMPARE(c->width(), 260);
        BreiteAnpassen(c, 5);
        QCOMPARE(c->width(), 275);
        // A margin of 400 would give a negative width, so it is clamped to 0, and x never moves.
        BreiteAnpassen(c, 400);
        QCOMPARE(c->width(), 0);
        QCOMPARE(c->x(), 20);
    }
    // The real folder and file dialogs start in the pictures or home folder when they are
    // given none (never in the folder the program was started in), in the detail view, and
    // can create folders.
    void dialogeStartenImBilderordner_data()
    {
        QTest::addColumn<bool>("ordnerDialog");
        QTest::addColumn<QString>("vorgabe");
        QTest::newRow("folder, none") << true << QString();
        QTest::newRow("folder, relative") << true << QStringLiteral("Fotos/");
        QTest::newRow("folder, missing") << true << QStringLiteral("/gibt/es/nicht/");
        QTest::newRow("file, none") << false << QString();
        QTest::newRow("file, missing folder") << false << QStringLiteral("/gibt/es/nicht/a.kelAlbum");
    }

    void dialogeStartenImBilderordner()
    {
        QFETCH(bool, ordnerDialog);
        QFETCH(QString, vorgabe);
        QTemporaryDir arbeit;
        const QString vorher = QDir::currentPath();
        // The working directory is a fresh temporary folder, so a dialog that started in the
        // current directory would fail the start check.
        QDir::setCurrent(arbeit.path());
        QString start;
        bool detail = false;
        bool nurLesen = true;
        // The dialog runs modally inside the call below, so this timer inspects it after 50 ms and
        // then cancels it.
        QTimer::singleShot(50, [&] {
            if (auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
                start = dlg->directory().absolutePath();
                detail = dlg->viewMode() == QFileDialog::Detail;
                nurLesen = dlg->testOption(QFileDialog::ReadOnly);
                dlg->reject();
            }
        });
        TkelQtUiServices ui;
        QString wert = vorgabe;
        const bool ok = ordnerDialog ? ui.verzeichnisWaehlen(QStringLiteral("Ordner"), wert)
                                     : ui.dateiSpeichern(QStringLiteral("Datei"), QStringLiteral("*.kelAlbum"),
                                           QStringLiteral("kelAlbum"), wert);
        // The old directory is restored before any check, so a failing QVERIFY cannot leave the
        // process in the temporary folder.
        QDir::setCurrent(vorher);
        QVERIFY(!ok);
        // Cancelling must return false and leave the given value unchanged.
        QCOMPARE(wert, vorgabe);
        // A slash is appended because BilderOrdner is compared in its form ending with a slash,
        // while absolutePath has none.
        QCOMPARE(start + QLatin1Char('/'), BilderOrdner());
        QVERIFY(detail);
        QVERIFY(!nurLesen);
    }
};

KEL_TEST_MAIN(SysUiTest)
#include "sysui_test.moc"
