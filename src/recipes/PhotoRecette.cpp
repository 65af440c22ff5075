/*
 * Turns a title into one candidate name that is edited in place between attempts, each made only
 * when the one before found nothing, so the steps depend on their order.
 */
#include "recipes/PhotoRecette.h"

#include "platform/CheminsFichiers.h"
#include "platform/NomsSansCasse.h"
#include "shared/FonctionsChaine.h"
#include "shared/FonctionsFichier.h"

bool ChercheFichierPhoto(const QString &titre, QString &nomFichier, bool *cryptee)
{
    QString t = titre;
    const qsizetype accolade = t.indexOf(QLatin1Char('{'));
    if (accolade >= 0)
        t = t.left(accolade);
    const QString dossier = DossierLogiciel + QStringLiteral("Photos");
    if (cryptee)
        *cryptee = false;

    QString candidat = t + QStringLiteral(".jpg");
    NomFichierValide(candidat, QString());
    QString trouve = TrouveNomSansCasse(dossier, candidat);
    if (trouve.isEmpty()) {
        // Starts from the name already cleaned for the first attempt: "Pot au feu.jpg" is now
        // looked up as "Pot_au_feu.jpg".
        candidat.replace(QLatin1Char(' '), QLatin1Char('_'));
        candidat = SansAccents(candidat, true);
        trouve = TrouveNomSansCasse(dossier, candidat);
    }
    if (trouve.isEmpty()) {
        candidat = NomFichierSansExtension(candidat) + QStringLiteral(".CRY");
        trouve = TrouveNomSansCasse(dossier, candidat);
        if (!trouve.isEmpty() && cryptee)
            *cryptee = true;
    }
    if (trouve.isEmpty()) {
        // Built again from the title, because candidat ends in ".CRY" by now.
        nomFichier = SansAccents(t, true) + QStringLiteral(".jpg");
        nomFichier.replace(QLatin1Char(' '), QLatin1Char('_'));
        return false;
    }
    nomFichier = NomFichierSansChemin(trouve);
    return true;
}
