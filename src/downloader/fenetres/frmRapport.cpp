#include "downloader/fenetres/frmRapport.h"
#include "platform/widgets/TexteSimple.h"

#include "downloader/core/TelechargementSelection.h"
#include "downloader/fenetres/LigneRapportDelegue.h"
#include "platform/widgets/Fenetre.h"
#include "platform/widgets/Jauge.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace cueillon {

frmRapport::frmRapport(TelechargementSelection &run, QWidget *parent)
    : QWidget(parent, Qt::Window), List1(new QListWidget(this)), Jauge(new Etiquette(this)),
      ArretTelechargement(new QPushButton(QStringLiteral("Stop !"), this)), m_run(run), m_jauge(Jauge)
{
    setObjectName(QStringLiteral("frmRapport"));
    setWindowTitle(QStringLiteral("Rapport de téléchargement"));
    List1->setObjectName(QStringLiteral("List1"));
    // A long line (a path) wraps within the window's width, anywhere when it has no blank, so that it
    // can be read whole; its tooltip shows it too.
    List1->setWordWrap(true);
    List1->setItemDelegate(new LigneRapportDelegue(List1));
    List1->setTextElideMode(Qt::ElideNone);
    List1->setResizeMode(QListView::Adjust);
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    List1->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    Jauge->setObjectName(QStringLiteral("Jauge"));
    Jauge->setMinimumHeight(20);
    ArretTelechargement->setObjectName(QStringLiteral("ArretTelechargement"));
    auto *disposition = new QVBoxLayout(this);
    disposition->addWidget(List1, 1);
    disposition->addWidget(Jauge);
    disposition->addWidget(ArretTelechargement);
    resize(420, 300);
    // Its gauge and its stop button must stay in sight wherever it is put.
    GardeDansEcranAChaqueAffichage(this);
    MasqueJauge(Jauge);

    connect(ArretTelechargement, &QPushButton::clicked, this, &frmRapport::ArretTelechargement_Click);
    connect(&m_run, &TelechargementSelection::debut, this, &frmRapport::debut);
    connect(&m_run, &TelechargementSelection::ligneAjoutee, this, &frmRapport::ajouteLigne);
    connect(&m_run, &TelechargementSelection::derniereLigneModifiee, this, &frmRapport::modifieDerniereLigne);
    connect(&m_run, &TelechargementSelection::arretIndisponible, this,
            [this]() { ArretTelechargement->setEnabled(false); });
    m_run.DefinitJauge(&m_jauge);
}

QStringList frmRapport::Lignes() const
{
    QStringList lignes;
    for (int i = 0; i < List1->count(); ++i)
        lignes.append(List1->item(i)->text());
    return lignes;
}

void frmRapport::ArretTelechargement_Click()
{
    if (m_run.ArretRapport())
        ArretTelechargement->setEnabled(false);
}

void frmRapport::closeEvent(QCloseEvent *event)
{
    // While a run goes on, the report stays: its stop button is the way to end the run.
    if (m_run.EnCours())
        event->ignore();
    else
        event->accept();
}

void frmRapport::debut()
{
    List1->clear();
    ArretTelechargement->setEnabled(true);
}

void frmRapport::ajouteLigne(const QString &ligne)
{
    auto *element = new QListWidgetItem(ligne, List1);
    element->setToolTip(BulleSimple(ligne));
    List1->setCurrentRow(List1->count() - 1);
}

void frmRapport::modifieDerniereLigne(const QString &ligne)
{
    if (List1->count() == 0)
        return;
    QListWidgetItem *element = List1->item(List1->count() - 1);
    element->setText(ligne);
    element->setToolTip(BulleSimple(ligne));
    List1->setCurrentRow(List1->count() - 1);
}

}  // namespace cueillon
