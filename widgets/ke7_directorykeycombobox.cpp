/*
 * Adapts the key combo panel to folders: the chooser button asks the UI services for a folder, and
 * a typed path is stored and selected.
 */
#include "widgets/ke7_directorykeycombobox.h"

#include "framework/ke7_str.h"
#include "framework/ke7_sys.h"

#include <QDir>
#include <QLineEdit>

TkelDirectoryKeyComboBox::TkelDirectoryKeyComboBox(QWidget *parent, TkelUiServices *ui)
    : TkelKeyComboPanel(QStringLiteral("Verzeichnis wählen"), parent, ui)
{ }

QString TkelDirectoryKeyComboBox::Directory() const
{
    QString d = Key();
    // An empty key stays empty; "/a/b" gives "/a/b/".
    if (!d.isEmpty() && !d.endsWith(QLatin1Char('/')))
        d += QLatin1Char('/');
    return d;
}

bool TkelDirectoryKeyComboBox::Auswaehlen(QString &pfad)
{
    return VerzeichnisWaehlen(ui(), pfad);
}

void TkelDirectoryKeyComboBox::GetipptesVerzeichnisUebernehmen()
{
    // Acts only when nothing is selected and the field is editable.
    if (!Key().isEmpty() || !Combo()->lineEdit())
        return;
    QString pfad = TrimBlanks(Combo()->lineEdit()->text());
    if (pfad.isEmpty())
        return;
    // "~/x" becomes the home path plus "/x"; "~user" is left as typed.
    if (pfad == QLatin1String("~") || pfad.startsWith(QLatin1String("~/")))
        pfad = QDir::homePath() + pfad.mid(1);
    if (!pfad.endsWith(QLatin1Char('/')))
        pfad += QLatin1Char('/');
    AddDirectory(pfad);
    SetDirectory(pfad);
}
