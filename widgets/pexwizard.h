#pragma once

#include "framework/pexwizardmodell.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class TpexWizard;

// One page of a wizard. It joins the wizard it is created for at the end of its page list
// (or at Index); the wizard shows it while it is the active page.
class TpexWizardPage : public QWidget
{
    Q_OBJECT
public:
    explicit TpexWizardPage(TpexWizard *wizard = nullptr);
    ~TpexWizardPage() override;

    TpexWizard *Wizard() const { return m_wizard; }
    // Joins a wizard (at the index asked for before, else at the end); nullptr leaves it.
    void setWizard(TpexWizard *wizard);

    // Position in the wizard's page list; setting it moves the page. Before the page is in a
    // wizard the index is kept and applied when it joins one.
    int Index() const;
    void setIndex(int index);
    // The back button may be used while this page is shown (default true).
    bool EnableBack() const { return m_enableBack; }
    void setEnableBack(bool wert);
    // The page takes part in navigation and in the status line (default true). Switching it
    // off while the page is active moves forwards.
    bool RuntimeVisible() const { return m_runtimeVisible; }
    void setRuntimeVisible(bool wert);

    // Before the wizard leaves this page backwards; there is no veto.
    std::function<void()> OnChangeBack;
    // Before the wizard leaves this page forwards and before the last action; setting
    // `erlauben` to false keeps the page.
    std::function<void(TpexWizardPage *seite, bool &erlauben)> OnChanging;
    // After the wizard moved forwards onto this page, once it has painted.
    std::function<void()> OnShow;

private:
    friend class TpexWizard;
    QPointer<TpexWizard> m_wizard;
    bool m_enableBack = true;
    bool m_runtimeVisible = true;
    int m_gewuenschterIndex = -1;
};

// The caption setting of one of the wizard's three buttons.
class TpexWizardBtn
{
public:
    enum Art { Zurueck = 0, Weiter = 1, Abbrechen = 2 };

    TpexWizardBtn(TpexWizard &wizard, Art art, QPushButton *knopf)
        : m_wizard(wizard)
        , m_art(art)
        , m_knopf(knopf)
    { }
    virtual ~TpexWizardBtn() = default;

    QString Caption() const;
    void setCaption(const QString &text);
    Art Kind() const { return m_art; }
    QPushButton *Knopf() const { return m_knopf; }

protected:
    TpexWizard &m_wizard;
    Art m_art;
    QPushButton *m_knopf;
};

// The next button's settings: its caption on the last page and whether it then runs the
// last action.
class TpexWizardBtnNext : public TpexWizardBtn
{
public:
    using TpexWizardBtn::TpexWizardBtn;

    QString Last_Caption() const;
    void setLast_Caption(const QString &text);
    bool Last_TAction() const;
    void setLast_TAction(bool wert);
};

// The wizard frame: one page at a time above a strip with "< &Zurück", "&Weiter >" and
// "Abbrechen", a separator line and the status line "Seite k von n". The navigation rules
// live in TpexWizardModell; this widget shows them and runs the pages' events. Cancel closes
// the window that holds the wizard through its normal close handling.
class TpexWizard : public QWidget
{
    Q_OBJECT
public:
    explicit TpexWizard(QWidget *parent = nullptr);
    ~TpexWizard() override;

    int PageCount() const { return int(m_seiten.size()); }
    TpexWizardPage *Page(int index) const;
    int PageIndex(const TpexWizardPage *seite) const
    {
        return int(m_seiten.indexOf(const_cast<TpexWizardPage *>(seite)));
    }

    TpexWizardPage *ActivePage() const;
    void setActivePage(TpexWizardPage *seite) { SeiteAktivieren(seite); }
    // -1 when there is no active page. An index outside the list is ignored.
    int ActivePageIndex() const { return m_modell.Aktiv(); }
    void setActivePageIndex(int index);

    TpexWizardBtn &BtnBack() { return m_btnBack; }
    TpexWizardBtnNext &BtnNext() { return m_btnNext; }
    TpexWizardBtn &BtnCancel() { return m_btnCancel; }

    bool StatusText() const { return m_statusText; }
    void setStatusText(bool wert);

    // The navigations behind the back and next buttons.
    void SeiteVor();
    void SeiteZurueck();
    // The nearest page after / before the active one that takes part in navigation.
    TpexWizardPage *NaechsteSeite() const { return Page(m_modell.NaechsteSeite()); }
    TpexWizardPage *VorigeSeite() const { return Page(m_modell.VorigeSeite()); }

    // True before a long last action, false after it, also when the action failed.
    void Beschaeftigt(bool wert);

    // What pressing a button does (0 back, 1 next, 2 cancel).
    void KnopfGedrueckt(int art);

    // Runs what a button press sets off. The dialog hands in its command runner, so that a
    // failure in a page's handler or the last action becomes a message, like every other
    // command; without one the press runs as it is.
    std::function<void(const std::function<void()> &)> Befehl;

    // Places the buttons, the separator and the status line and sets the buttons' captions
    // and states from the model.
    void LayoutAktualisieren();

    const TpexWizardModell &Modell() const { return m_modell; }
    QLabel *Statuszeile() const { return m_status; }
    QFrame *Trennlinie() const { return m_linie; }

signals:
    // The next button was pressed on the last visible page (and OnChanging allowed it).
    void OnLastAction();
    // The active page index changed through the buttons.
    void OnChangePage();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class TpexWizardPage;
    friend class TpexWizardBtn;
    friend class TpexWizardBtnNext;

    void SeiteAktivieren(TpexWizardPage *seite);
    void seiteAufnehmen(TpexWizardPage *seite, int index);
    void seiteEntfernen(TpexWizardPage *seite);
    void seiteGeaendert(TpexWizardPage *seite);
    void fokusAufErstes();

    TpexWizardModell m_modell;
    QList<TpexWizardPage *> m_seiten;
    QStackedWidget *m_bereich;
    QPushButton *m_knopfZurueck;
    QPushButton *m_knopfWeiter;
    QPushButton *m_knopfAbbrechen;
    QFrame *m_linie;
    QLabel *m_status;
    TpexWizardBtn m_btnBack;
    TpexWizardBtnNext m_btnNext;
    TpexWizardBtn m_btnCancel;
    bool m_statusText = true;
    bool m_zerstoert = false;
};
