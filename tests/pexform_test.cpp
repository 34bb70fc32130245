/*
 * Tests the window base classes TPexForm and TPexMainForm, and the dialogs Td_FormF2 and TdFormF2
 * built on them. Fenster builds the same focus layout on either base, putting a central widget on
 * a QMainWindow, so the Enter-as-Tab and creation tests run once per base class. The dialogs keep
 * their position and size in the shared ini file, in a section named after the dialog class under
 * keys such as __LEFT and __WIDTH. The first load of that geometry happens while the dialog is
 * shown; the OnAfterCreate that follows must not load it again. Several tests switch to their own
 * ini file name before building a dialog.
 */
#include "widgets/pexformf2.h"
#include "widgets/ke7_parameter.h"
#include "framework/pex_ini.h"
#include "framework/pex_inishared.h"
#include "widgets/pexform.h"
#include "tests/common/kel_test.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

// A dialog with two edits, a memo and a button, shown and active so focus changes are real.
template <class Form> struct Fenster
{
    // Built first as a member; the constructor then fills it and shows it.
    Form form;
    QLineEdit *a;
    QLineEdit *b;
    QPlainTextEdit *memo;
    QPushButton *knopf;
    Fenster()
    {
        QWidget *flaeche = &form;
        // A QMainWindow already manages its own layout, so the controls go on a central widget
        // instead.
        if constexpr (std::is_base_of_v<QMainWindow, Form>) {
            flaeche = new QWidget(&form);
            form.setCentralWidget(flaeche);
        }
        auto *l = new QVBoxLayout(flaeche);
        l->addWidget(a = new QLineEdit(flaeche));
        l->addWidget(b = new QLineEdit(flaeche));
        l->addWidget(memo = new QPlainTextEdit(flaeche));
        l->addWidget(knopf = new QPushButton(QStringLiteral("Los"), flaeche));
        // The window is shown and activated, so that focus changes happen for real. Tests still
        // wait on aktiv before sending keys.
        form.show();
        form.activateWindow();
    }
    bool aktiv() { return QTest::qWaitForWindowActive(&form); }
};

class PexFormTest : public QObject
{
    Q_OBJECT

    template <class Form> void enterAlsTab()
    {
        Fenster<Form> f;
        QVERIFY(f.aktiv());
        f.a->setFocus();
        // Return in a line edit moves the focus on, as Tab would.
        QTest::keyClick(f.a, Qt::Key_Return);
        QVERIFY(f.b->hasFocus());
        // Keypad Enter does the same.
        QTest::keyClick(f.b, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(f.memo->hasFocus());
        // The memo keeps Enter for its line breaks.
        QTest::keyClick(f.memo, Qt::Key_Return);
        QVERIFY(f.memo->hasFocus());
        QCOMPARE(f.memo->toPlainText(), QStringLiteral("\n"));

        // A push button keeps Enter: it is pressed and keeps the focus.
        QSignalSpy geklickt(f.knopf, &QPushButton::clicked);
        f.knopf->setFocus();
        QTest::keyClick(f.knopf, Qt::Key_Return);
        QCOMPARE(geklickt.count(), 1);
        QVERIFY(f.knopf->hasFocus());

        // OnTestReturn may keep Enter.
        QWidget *gefragt = nullptr;
        // The handler refuses Enter for the asked control, so the focus stays in a, and the
        // control it was asked about is recorded.
        connect(&f.form, &Form::OnTestReturn, &f.form, [&gefragt](QWidget *control, bool &erlauben) {
            gefragt = control;
            erlauben = false;
        });
        f.a->setFocus();
        QTest::keyClick(f.a, Qt::Key_Return);
        QCOMPARE(gefragt, f.a);
        QVERIFY(f.a->hasFocus());

        // Without ActivReturn Enter keeps its normal meaning.
        gefragt = nullptr;
        // With ActivReturn off, the handler is not even asked.
        f.form.setActivReturn(false);
        QTest::keyClick(f.a, Qt::Key_Return);
        QCOMPARE(gefragt, nullptr);
        QVERIFY(f.a->hasFocus());
    }

    template <class Form> void nachErstellung()
    {
        bool spaeterGepostet = false;
        bool vorAfterCreate = false;
        Form form;
        QSignalSpy spy(&form, &Form::OnAfterCreate);
        // Records, at the moment the signal fires, whether the queued lambda has already run.
        connect(&form, &Form::OnAfterCreate, &form, [&] { vorAfterCreate = spaeterGepostet; });
        // Posted after the window was created, yet run before OnAfterCreate fires.
        QMetaObject::invokeMethod(
            &form, [&] { spaeterGepostet = true; }, Qt::QueuedConnection);
        // The signal is not emitted while the form is being constructed.
        QCOMPARE(spy.count(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 5000);
        QVERIFY(vorAfterCreate);
        // Further events bring no second emission.
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 1);
    }

private slots:
    // Every test starts with no main window registered.
    void init() { HauptfensterSetzen(nullptr); }

    void enterAlsTabDialog() { enterAlsTab<TPexForm>(); }
    void enterAlsTabHauptfenster() { enterAlsTab<TPexMainForm>(); }
    void nachErstellungDialog() { nachErstellung<TPexForm>(); }
    void nachErstellungHauptfenster() { nachErstellung<TPexMainForm>(); }

    void ersteAktivierung()
    {
        TPexForm form;
        QSignalSpy spy(&form, &TPexForm::OnFirstActivate);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // Emitted on the first activation only. Activating the form again after another window
        // does not emit it again.
        QCOMPARE(spy.count(), 1);
        TPexForm anderes;
        anderes.show();
        anderes.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&anderes));
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(spy.count(), 1);
    }

    void escSchliesstNicht()
    {
        TPexForm form;
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QSignalSpy fertig(&form, &QDialog::finished);
        // A plain TPexForm ignores Escape. The F2 dialogs, in contrast, cancel on it.
        QTest::keyClick(&form, Qt::Key_Escape);
        QCOMPARE(fertig.count(), 0);
        QVERIFY(form.isVisible());
    }

    void mainFormSize()
    {
        TPexMainForm haupt;
        haupt.move(20, 30);
        haupt.resize(500, 400);
        TPexForm form;
        // With no main window registered, the option does not maximise the form.
        form.setMainFormSize(true);
        QVERIFY(!(form.windowState() & Qt::WindowMaximized));
        HauptfensterSetzen(&haupt);
        TPexForm zweites;
        zweites.setMainFormSize(true);
        // On screens wider than 800 pixels the form takes the main window's position and size;
        // otherwise it is maximised.
        if (haupt.screen()->geometry().width() > 800) {
            QCOMPARE(zweites.pos(), haupt.pos());
            QCOMPARE(zweites.size(), haupt.size());
        } else {
            QVERIFY(zweites.windowState() & Qt::WindowMaximized);
        }
    }

    void dialogAufbau()
    {
        Td_FormF2 d;
        QCOMPARE(d.size(), QSize(304, 202));
        QCOMPARE(d.bb_OK->text(), QStringLiteral("Speichern"));
        QCOMPARE(d.bb_Cancel->text(), QStringLiteral("Abbruch"));
        QCOMPARE(d.ax_OK->shortcut(), QKeySequence(Qt::Key_F2));
        QCOMPARE(d.ax_Cancel->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(d.PAR->TagInclusive(), 0);
        QCOMPARE(d.PAR->TagExclusive(), 0);
        QVERIFY(d.PAR->FormPosSizeSave());
        // The section name is the class name, so the two dialog classes keep separate geometry.
        QCOMPARE(d.PAR->SectionName(), QStringLiteral("Td_FormF2"));
        TdFormF2 d2;
        QCOMPARE(d2.PAR->SectionName(), QStringLiteral("TdFormF2"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The button bar is 30 pixels high along the bottom edge, with a right panel 168 wide
        // along the right edge. In that panel, OK sits at x 4 and Abbruch at x 88, each 75 by 25.
        QCOMPARE(d.pa_button->height(), 30);
        QCOMPARE(d.pa_button->geometry().bottom(), d.height() - 1);
        QCOMPARE(d.pa_ButtonRight->width(), 168);
        QCOMPARE(d.pa_ButtonRight->geometry().right(), d.width() - 1);
        QCOMPARE(d.bb_OK->geometry(), QRect(4, 4, 75, 25));
        QCOMPARE(d.bb_Cancel->geometry(), QRect(88, 4, 75, 25));
    }

    void dialogTasten_data()
    {
        QTest::addColumn<int>("taste");
        QTest::addColumn<int>("ergebnis");
        QTest::newRow("F2") << int(Qt::Key_F2) << int(QDialog::Accepted);
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void dialogTasten()
    {
        QFETCH(int, taste);
        QFETCH(int, ergebnis);
        // A separate ini file, so that geometry remembered by other tests does not apply here.
        SetSharedIniFileName(QStringLiteral("tasten.ini"));
        Td_FormF2 d;
        auto *edit = new QLineEdit(d.pa_Client);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        edit->setFocus();
        QSignalSpy fertig(&d, &QDialog::finished);
        // The key goes to an edit inside the client area; the dialog's shortcut still ends the
        // dialog.
        QTest::keyClick(edit, Qt::Key(taste));
        QCOMPARE(fertig.count(), 1);
        QCOMPARE(fertig.at(0).at(0).toInt(), ergebnis);
        QVERIFY(!d.isVisible());
    }

    void knopfOK()
    {
        SetSharedIniFileName(QStringLiteral("knopf.ini"));
        TdFormF2 d;
        d.show();
        QSignalSpy fertig(&d, &QDialog::finished);
        QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
        QCOMPARE(fertig.count(), 1);
        QCOMPARE(fertig.at(0).at(0).toInt(), int(QDialog::Rejected));
        // The dialog is shown again after the reject, so the spy's count adds up to 2.
        d.show();
        QTest::mouseClick(d.bb_OK, Qt::LeftButton);
        QCOMPARE(fertig.count(), 2);
        QCOMPARE(fertig.at(1).at(0).toInt(), int(QDialog::Accepted));
    }

    void imFreienBereich_data()
    {
        QTest::addColumn<bool>("gemerkt");
        QTest::newRow("designed too large") << false;
        QTest::newRow("remembered from a larger screen") << true;
    }

    // A window never opens larger than the free area of its screen, nor partly outside it.
    void imFreienBereich()
    {
        QFETCH(bool, gemerkt);
        const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
        SetSharedIniFileName(QStringLiteral("freierbereich.ini"));
        const QString datei = SharedIniFile().fileName();
        QFile::remove(datei);
        if (gemerkt) {
            // The remembered geometry lies outside the free area: left one screen width plus 300
            // to the right, top at -500, three screens wide and two high.
            for (const auto &[key, wert] : { std::pair { "__LEFT", frei.width() + 300 }, { "__TOP", -500 },
                     { "__WIDTH", 3 * frei.width() }, { "__HEIGHT", 2 * frei.height() } })
                QVERIFY(PexIni::schreiben(datei, QStringLiteral("TdFormF2"), QLatin1String(key), QString::number(wert)));
        }
        TdFormF2 d;
        if (!gemerkt) {
            // Without remembered values, the designed size is twice the free area, moved to start
            // at its centre.
            d.resize(2 * frei.width(), 2 * frei.height());
            d.move(frei.left() + frei.width() / 2, frei.top() + frei.height() / 2);
        }
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY2(frei.contains(d.frameGeometry()),
            qPrintable(QStringLiteral("%1,%2 %3x%4")
                           .arg(d.frameGeometry().x())
                           .arg(d.frameGeometry().y())
                           .arg(d.frameGeometry().width())
                           .arg(d.frameGeometry().height())));
        // The window is shrunk to exactly the free area, not merely moved into it.
        QCOMPARE(d.frameGeometry().size(), frei.size());
    }

    void geometrieGemerkt()
    {
        SetSharedIniFileName(QStringLiteral("geometrie.ini"));
        QFile::remove(SharedIniFile().fileName());
        {
            TdFormF2 d;
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            d.move(150, 120);
            d.resize(400, 300);
            // Accepting saves the moved and resized geometry under TdFormF2 only.
            d.ax_OK->trigger();
        }
        const QString datei = SharedIniFile().fileName();
        QCOMPARE(PexIni::lesen(datei, QStringLiteral("TdFormF2"), QStringLiteral("__LEFT")), QStringLiteral("150"));
        QCOMPARE(PexIni::lesen(datei, QStringLiteral("TdFormF2"), QStringLiteral("__WIDTH")), QStringLiteral("400"));
        QVERIFY(!PexIni::sektionVorhanden(datei, QStringLiteral("Td_FormF2")));

        // Remembered per dialog class: the other base keeps its designed size.
        Td_FormF2 anderer;
        // Loaded on demand, Td_FormF2 finds no section of its own and keeps its designed size.
        anderer.EinstellungenLaden();
        QCOMPARE(anderer.size(), QSize(304, 202));

        TdFormF2 d;
        QSignalSpy geladen(d.PAR, &TkelParameter::OnAfterLaden);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The geometry is loaded once, during show.
        QCOMPARE(geladen.count(), 1);
        QCOMPARE(d.pos(), QPoint(150, 120));
        QCOMPARE(d.size(), QSize(400, 300));
        // The later OnAfterCreate does not load a second time.
        QTRY_VERIFY_WITH_TIMEOUT(d.EinstellungenGeladen(), 5000);
        QCoreApplication::processEvents();
        QCOMPARE(geladen.count(), 1);
    }
};

KEL_TEST_MAIN(PexFormTest)
#include "pexform_test.moc"
