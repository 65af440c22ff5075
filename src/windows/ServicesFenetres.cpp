/*
 * Holds the one table of services and, in liens, wrappers that test an entry before calling it,
 * since calling an empty std::function throws. The entry is looked up at each call, so a service
 * installed or replaced later takes effect at once.
 */
#include "windows/ServicesFenetres.h"

ServicesFenetres LiensFenetres;

namespace liens {
void DebutTraitement()
{
    if (LiensFenetres.DebutTraitement)
        LiensFenetres.DebutTraitement();
}
void FinTraitement()
{
    if (LiensFenetres.FinTraitement)
        LiensFenetres.FinTraitement();
}
void AfficheStatut(const QString &panneau2, const QString &panneau3, bool rafraichit)
{
    if (LiensFenetres.AfficheStatut)
        LiensFenetres.AfficheStatut(panneau2, panneau3, rafraichit);
}
void AfficheTraitement(const QString &bouton, const QString &confirmation)
{
    if (LiensFenetres.AfficheTraitement)
        LiensFenetres.AfficheTraitement(bouton, confirmation);
}
// The gauge service receives the caller's own variable and may change it; with no service it keeps
// its value.
void AfficheJaugeTraitement(int &pourcentage)
{
    if (LiensFenetres.AfficheJaugeTraitement)
        LiensFenetres.AfficheJaugeTraitement(pourcentage);
}
void FermeTraitement()
{
    if (LiensFenetres.FermeTraitement)
        LiensFenetres.FermeTraitement();
}
bool SauveModifRecette(bool automatique)
{
    // The && stops at an empty entry, so false means either that no service is installed or that
    // nothing was saved.
    return LiensFenetres.SauveModifRecette && LiensFenetres.SauveModifRecette(automatique);
}
bool ArretTraitementDemande()
{
    // With no service, a job polling this never sees a stop request and runs to its end.
    return LiensFenetres.ArretTraitementDemande && LiensFenetres.ArretTraitementDemande();
}
bool MenuOptionsRechPhotos()
{
    return LiensFenetres.MenuOptionsRechPhotos && LiensFenetres.MenuOptionsRechPhotos();
}
bool MenuOptionsRechercheAuto()
{
    return LiensFenetres.MenuOptionsRechercheAuto && LiensFenetres.MenuOptionsRechercheAuto();
}
bool PhotoRecetteExiste(const QString &titre)
{
    return LiensFenetres.PhotoRecetteExiste && LiensFenetres.PhotoRecetteExiste(titre);
}
void MasqueCommentaire()
{
    if (LiensFenetres.MasqueCommentaire)
        LiensFenetres.MasqueCommentaire();
}
bool MenuReserveLegendePhoto()
{
    return LiensFenetres.MenuReserveLegendePhoto && LiensFenetres.MenuReserveLegendePhoto();
}
bool AffichePhotoRecette(const QString &titre)
{
    return LiensFenetres.AffichePhotoRecette && LiensFenetres.AffichePhotoRecette(titre);
}
void AfficheCommentaire(const QString &cle, const QString &titre, const QString &commentaire)
{
    if (LiensFenetres.AfficheCommentaire)
        LiensFenetres.AfficheCommentaire(cle, titre, commentaire);
}
QString TexteAffiche()
{
    // Without a service the answer is a null QString, which compares equal to an empty text.
    return LiensFenetres.TexteAffiche ? LiensFenetres.TexteAffiche() : QString();
}
void RecetteModifiee()
{
    if (LiensFenetres.RecetteModifiee)
        LiensFenetres.RecetteModifiee();
}
}
