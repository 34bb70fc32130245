/*
 * Tests the paged wizard widget and its page model through a small dialog fixture that builds a
 * wizard with a given number of pages, each holding one line edit. Each slot drives the wizard the
 * way a user would, by clicking its back, next and cancel buttons, or calls its methods directly.
 * It then checks the active page index, the button captions and enabled states, the status line,
 * and the OnChangePage and OnLastAction signals through QSignalSpy. Page callbacks such as OnShow,
 * OnChanging and OnChangeBack are lambdas that capture local test state, so each test can see when
 * the wizard calls them. The last two tests check the designed geometry and what happens when
 * pages are removed from the model or from a live wizard.
 */
#include "framework/ke7_error.h"
#include "framework/pexwizardmodell.h"
#include "widgets/ke7_befehl.h"
#include "tests/common/fakeuiservices.h"
#include "tests/common/kel_test.h"
#include "widgets/pexwizard.h"

#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>

namespace {

// A window with a wizard of `n` pages, sized as the copy export's.
struct Fenster
{
    QDialog dialog;
    // Created as a child of the dialog, so the dialog's lifetime owns it and every page below it.
    TpexWizard *wizard;
    // Pages in creation order, which is the wizard's page order here, so tests address them by the
    // same index the wizard reports.
    QList<TpexWizardPage *> seiten;
    // Counts rejections of the dialog; the cancel test expects exactly one.
    int geschlossen = 0;

    explicit Fenster(int n)
    {
        // Zero margins let the wizard fill the whole dialog, as in the export window it stands
        // for.
        auto *layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        wizard = new TpexWizard(&dialog);
        layout->addWidget(wizard);
        for (int i = 0; i < n; ++i) {
            auto *seite = new TpexWizardPage(wizard);
            // Each page gets a child with a numbered object name (edit0, edit1, ...), so every
            // page has some content.
            auto *edit = new QLineEdit(seite);
            edit->setObjectName(QStringLiteral("edit%1").arg(i));
            seiten.append(seite);
        }
        dialog.resize(469, 418);
        // The lambda captures this, so the fixture must stay where it was built; the QDialog
        // member already makes it neither copyable nor movable.
        QObject::connect(&dialog, &QDialog::rejected, &dialog, [this] { ++geschlossen; });
    }
    // These accessors hand out the real push buttons behind the wizard's button wrappers, so
    // clicks take the same path as a user's.
    QPushButton *zurueck() const { return wizard->BtnBack().Knopf(); }
    QPushButton *weiter() const { return wizard->BtnNext().Knopf(); }
    QPushButton *abbrechen() const { return wizard->BtnCancel().Knopf(); }
    QString status() const { return wizard->Statuszeile()->text(); }
};

} // namespace

class WizardTest : public QObject
{
    Q_OBJECT

private slots:
    void zweiSeiten();
    void verweigert();
    void fehlerImEreignis();
    void ohneLetzteAktion();
    void unsichtbareSeite_data();
    void unsichtbareSeite();
    void beschaeftigt();
    void abbrechen();
    void layout();
    void modellEntfernen();
};

// The two-page export wizard: captions, states and status line on each page.
void WizardTest::zweiSeiten()
{
    Fenster f(2);
    // With a last caption and a last action set, next on the final page reads "Erzeugen" and emits
    // OnLastAction instead of moving on.
    f.wizard->BtnNext().setLast_Caption(QStringLiteral("Erzeugen"));
    f.wizard->BtnNext().setLast_TAction(true);
    QSignalSpy seitenwechsel(f.wizard, &TpexWizard::OnChangePage);
    QSignalSpy letzte(f.wizard, &TpexWizard::OnLastAction);
    int gezeigt = 0;
    bool sperreImOnShow = false;
    // The handler notes whether all three buttons are locked while OnShow runs; the check after
    // the click expects that they are.
    f.seiten[1]->OnShow = [&] {
        ++gezeigt;
        sperreImOnShow = !f.weiter()->isEnabled() && !f.zurueck()->isEnabled() && !f.abbrechen()->isEnabled();
    };

    QCOMPARE(f.wizard->ActivePageIndex(), 0);
    QCOMPARE(f.zurueck()->text(), QStringLiteral("< &Zurück"));
    QVERIFY(!f.zurueck()->isEnabled());
    QCOMPARE(f.weiter()->text(), QStringLiteral("&Weiter >"));
    QVERIFY(f.weiter()->isEnabled());
    QCOMPARE(f.abbrechen()->text(), QStringLiteral("Abbrechen"));
    QVERIFY(f.abbrechen()->isEnabled());
    QCOMPARE(f.status(), QStringLiteral("Seite 1 von 2"));

    f.weiter()->click();
    QCOMPARE(f.wizard->ActivePage(), f.seiten[1]);
    QCOMPARE(gezeigt, 1);
    QVERIFY(sperreImOnShow);
    QCOMPARE(seitenwechsel.count(), 1);
    QCOMPARE(f.weiter()->text(), QStringLiteral("Erzeugen"));
    QVERIFY(f.weiter()->isEnabled());
    QVERIFY(f.zurueck()->isEnabled());
    QCOMPARE(f.status(), QStringLiteral("Seite 2 von 2"));
    QVERIFY(f.seiten[1]->isVisibleTo(f.wizard));
    QVERIFY(!f.seiten[0]->isVisibleTo(f.wizard));

    // On the last page the click only fires the last action: OnLastAction counts 1 and the
    // page-change count stays at 1.
    f.weiter()->click();
    QCOMPARE(letzte.count(), 1);
    QCOMPARE(seitenwechsel.count(), 1);

    int zurueckGemeldet = 0;
    // The back handler is set only now, so it counts just this one back click.
    f.seiten[1]->OnChangeBack = [&] { ++zurueckGemeldet; };
    f.zurueck()->click();
    QCOMPARE(zurueckGemeldet, 1);
    QCOMPARE(f.wizard->ActivePageIndex(), 0);
    QCOMPARE(seitenwechsel.count(), 2);
    QCOMPARE(gezeigt, 1); // OnShow only when moving forwards
}

// OnChanging refuses: the page stays, no OnChangePage, the buttons as before; the same veto
// holds for the last action.
void WizardTest::verweigert()
{
    Fenster f(2);
    f.wizard->BtnNext().setLast_TAction(true);
    QSignalSpy seitenwechsel(f.wizard, &TpexWizard::OnChangePage);
    QSignalSpy letzte(f.wizard, &TpexWizard::OnLastAction);
    bool erlauben = false;
    bool gesperrt = false;
    for (TpexWizardPage *seite : f.seiten)
        seite->OnChanging = [&](TpexWizardPage *, bool &ok) {
            gesperrt = !f.weiter()->isEnabled() && !f.abbrechen()->isEnabled();
            ok = erlauben;
        };
    // Vetoed: the wizard stays on page 0, emits nothing, and unlocks the buttons again afterwards.
    f.weiter()->click();
    QVERIFY(gesperrt);
    QCOMPARE(f.wizard->ActivePageIndex(), 0);
    QCOMPARE(seitenwechsel.count(), 0);
    QVERIFY(f.weiter()->isEnabled());
    QVERIFY(f.abbrechen()->isEnabled());

    erlauben = true;
    f.weiter()->click();
    QCOMPARE(f.wizard->ActivePageIndex(), 1);
    // On the last page the same veto stops OnLastAction; once allowed, it fires exactly once.
    erlauben = false;
    f.weiter()->click();
    QCOMPARE(letzte.count(), 0);
    erlauben = true;
    f.weiter()->click();
    QCOMPARE(letzte.count(), 1);
}

// An event that fails: the error passes on, the page stays and the buttons are usable again.
void WizardTest::fehlerImEreignis()
{
    Fenster f(2);
    f.seiten[0]->OnChanging = [](TpexWizardPage *, bool &) { throw TkelFehler(QStringLiteral("kaputt")); };
    bool geworfen = false;
    try {
        // Called directly, SeiteVor lets the exception reach the caller, and the catch below sees
        // it.
        f.wizard->SeiteVor();
    } catch (const TkelFehler &) {
        geworfen = true;
    }
    QVERIFY(geworfen);
    QCOMPARE(f.wizard->ActivePageIndex(), 0);
    QVERIFY(f.weiter()->isEnabled());
    QVERIFY(f.abbrechen()->isEnabled());

    // Pressed as a button, the failure goes through the dialog's command runner: a message,
    // and the wizard stays usable.
    FakeUiServices ui;
    // Befehl wraps the button's action; through BefehlAusfuehren the exception becomes a message
    // in the fake services instead of leaving the click handler.
    f.wizard->Befehl = [&ui](const std::function<void()> &befehl) { BefehlAusfuehren(ui, befehl); };
    f.weiter()->click();
    QCOMPARE(ui.texte(), QStringList { QStringLiteral("kaputt") });
    QCOMPARE(f.wizard->ActivePageIndex(), 0);
    QVERIFY(f.weiter()->isEnabled());
    // Once the throwing handler is removed, the next click gets through, which shows the failure
    // left nothing locked.
    f.seiten[0]->OnChanging = nullptr;
    f.weiter()->click();
    QCOMPARE(f.wizard->ActivePageIndex(), 1);
}

void WizardTest::ohneLetzteAktion()
{
    // With no last action, next is disabled on the final page and keeps its default caption, and a
    // direct KnopfGedrueckt emits no OnLastAction.
    Fenster f(2);
    QSignalSpy letzte(f.wizard, &TpexWizard::OnLastAction);
    f.weiter()->click();
    QCOMPARE(f.wizard->ActivePageIndex(), 1);
    QVERIFY(!f.weiter()->isEnabled());
    QCOMPARE(f.weiter()->text(), QStringLiteral("&Weiter >"));
    f.wizard->KnopfGedrueckt(TpexWizardBtn::Weiter);
    QCOMPARE(letzte.count(), 0);
    // A last caption is shown all the same; the button stays disabled.
    f.wizard->BtnNext().setLast_Caption(QStringLiteral("Kopieren"));
    QCOMPARE(f.weiter()->text(), QStringLiteral("Kopieren"));
    QVERIFY(!f.weiter()->isEnabled());
}

void WizardTest::unsichtbareSeite_data()
{
    // Each row gives the hidden page, the active index before and after one next, and the status
    // texts, which count only the two pages that take part.
    QTest::addColumn<int>("unsichtbar");
    QTest::addColumn<QList<int>>("vorwaerts"); // active index after each "next"
    QTest::addColumn<QStringList>("status");
    QTest::newRow("middle page") << 1 << QList<int>({ 0, 2 }) << QStringList({ "Seite 1 von 2", "Seite 2 von 2" });
    QTest::newRow("first page") << 0 << QList<int>({ 1, 2 }) << QStringList({ "Seite 1 von 2", "Seite 2 von 2" });
    QTest::newRow("last page") << 2 << QList<int>({ 0, 1 }) << QStringList({ "Seite 1 von 2", "Seite 2 von 2" });
}

// A page that does not take part is skipped both ways and not counted.
void WizardTest::unsichtbareSeite()
{
    QFETCH(int, unsichtbar);
    QFETCH(QList<int>, vorwaerts);
    QFETCH(QStringList, status);
    Fenster f(3);
    f.seiten[unsichtbar]->setRuntimeVisible(false);
    // When page 0 is hidden the wizard may already be on index 1, so the index is set only when it
    // differs.
    if (f.wizard->ActivePageIndex() != vorwaerts.at(0))
        f.wizard->setActivePageIndex(vorwaerts.at(0));
    QCOMPARE(f.status(), status.at(0));
    f.weiter()->click();
    QCOMPARE(f.wizard->ActivePageIndex(), vorwaerts.at(1));
    QCOMPARE(f.status(), status.at(1));
    // No last action is set, so next is disabled on the last page that takes part.
    QVERIFY(!f.weiter()->isEnabled());
    f.zurueck()->click();
    QCOMPARE(f.wizard->ActivePageIndex(), vorwaerts.at(0));
    QVERIFY(!f.zurueck()->isEnabled());

    // Switched off while active: the wizard moves on.
    f.seiten[unsichtbar]->setRuntimeVisible(true);
    f.wizard->setActivePageIndex(0);
    // Hiding the active page 0 moves the wizard to page 1, which is now counted as page 1 of 2.
    f.seiten[0]->setRuntimeVisible(false);
    QCOMPARE(f.wizard->ActivePageIndex(), 1);
    QCOMPARE(f.status(), QStringLiteral("Seite 1 von 2"));
    // An index outside the list is ignored.
    f.wizard->setActivePageIndex(7);
    QCOMPARE(f.wizard->ActivePageIndex(), 1);
}

// While busy next and back are locked, afterwards back is as before and next is enabled.
void WizardTest::beschaeftigt()
{
    // Run once with back allowed on page 2 and once forbidden, to show that leaving the busy state
    // restores the page's own back setting instead of enabling back.
    for (const bool zurueckErlaubt : { true, false }) {
        Fenster f(2);
        f.wizard->BtnNext().setLast_TAction(true);
        f.seiten[1]->setEnableBack(zurueckErlaubt);
        f.weiter()->click();
        QCOMPARE(f.zurueck()->isEnabled(), zurueckErlaubt);
        f.wizard->Beschaeftigt(true);
        QVERIFY(!f.weiter()->isEnabled());
        QVERIFY(!f.zurueck()->isEnabled());
        // Cancel stays usable while busy, so a long run can still be stopped.
        QVERIFY(f.abbrechen()->isEnabled());
        f.wizard->Beschaeftigt(false);
        QVERIFY(f.weiter()->isEnabled());
        QCOMPARE(f.zurueck()->isEnabled(), zurueckErlaubt);
        QCOMPARE(f.seiten[1]->EnableBack(), zurueckErlaubt);
    }
}

// Cancel closes the window through its normal close path, also while busy.
void WizardTest::abbrechen()
{
    Fenster f(2);
    // The dialog is shown first so that the visibility check after cancel means something.
    f.dialog.show();
    f.wizard->Beschaeftigt(true);
    f.abbrechen()->click();
    QVERIFY(!f.dialog.isVisible());
    QCOMPARE(f.geschlossen, 1);
}

// The designed numbers for the copy export's 469 x 418 wizard.
void WizardTest::layout()
{
    // A plain parent with a fixed wizard geometry, so the positions below depend only on the
    // wizard's own placement.
    QWidget fenster;
    auto *wizard = new TpexWizard(&fenster);
    new TpexWizardPage(wizard);
    auto *zweite = new TpexWizardPage(wizard);
    fenster.resize(469, 418);
    wizard->setGeometry(0, 0, 469, 418);
    fenster.show();
    // Back and next sit side by side (179 + 90 = 269), and cancel starts 15 pixels after next ends
    // (269 + 90 = 359, then 374).
    QCOMPARE(wizard->BtnBack().Knopf()->geometry(), QRect(179, 390, 90, 25));
    QCOMPARE(wizard->BtnNext().Knopf()->geometry(), QRect(269, 390, 90, 25));
    QCOMPARE(wizard->BtnCancel().Knopf()->geometry(), QRect(374, 390, 90, 25));
    QCOMPARE(wizard->Statuszeile()->pos(), QPoint(20, 395));
    QCOMPARE(wizard->Trennlinie()->geometry(), QRect(3, 382, 463, 3));
    // The page area is 376 high, ending above the separator line at y 382.
    QCOMPARE(zweite->parentWidget()->geometry(), QRect(0, 0, 469, 376));
    wizard->setStatusText(false);
    QVERIFY(wizard->Statuszeile()->isHidden());
    // Moving a page changes the navigation order.
    zweite->setIndex(0);
    QCOMPARE(wizard->Page(0), zweite);
}

void WizardTest::modellEntfernen()
{
    // For three pages with page 2 active: removing page 2 moves to 1; removing page 0 shifts that
    // page to index 0; removing the last page leaves -1 and "Seite 0 von 0".
    TpexWizardModell m;
    for (int i = 0; i < 3; ++i)
        m.Einfuegen(i);
    QVERIFY(m.setAktiv(2));
    m.Entfernen(2);
    QCOMPARE(m.Aktiv(), 1);
    m.Entfernen(0);
    QCOMPARE(m.Aktiv(), 0);
    m.Entfernen(0);
    QCOMPARE(m.Aktiv(), -1);
    QCOMPARE(m.Zustand().status, QStringLiteral("Seite 0 von 0"));

    // A page removed from a wizard while active hands over to the page before it.
    QWidget fenster;
    auto *wizard = new TpexWizard(&fenster);
    new TpexWizardPage(wizard);
    auto *zweite = new TpexWizardPage(wizard);
    wizard->setActivePage(zweite);
    // Deleting the active page widget removes it from the wizard, leaving one page with page 0
    // active.
    delete zweite;
    QCOMPARE(wizard->ActivePageIndex(), 0);
    QCOMPARE(wizard->PageCount(), 1);
}

KEL_TEST_MAIN(WizardTest)
#include "wizard_test.moc"
