// Reading one recipe: its entry through the title index, its text through the content index.
#include "recipes/MagasinRecettes.h"
#include "platform/CheminsFichiers.h"
#include "platform/Codec1252.h"
#include "platform/Dialogues.h"
#include "recipes/CadreTexte.h"
#include "recipes/FichierBrut.h"
#include "recipes/FinProgramme.h"
#include "recipes/MagasinRecettesInterne.h"
#include <cstring>

using namespace donnees;
using namespace donnees::magasin;

namespace donnees::magasin {
// The text at that position of Recettes2.dat, whose identity was just taken.
QString litTexte(qint64 position, double taille, bool &stocke, bool &personnelle, const IdentiteFichier &idTextes)
{
    stocke = true;
    personnelle = false;
    // The index stores sizes as doubles; this one counts the whole item, header included.
    const qint64 n = qint64(taille);
    const FichierBrut *f = canalValide(g_cacheTextes, CheminsFichiers.CheminRecettes2, idTextes);
    thread_local QByteArray tampon;
    bool bon = false;
    int h = 0;
    qint64 b = 0;
    // Positions are 1-based, and 3 bytes is the shortest item there can be: "(0)".
    if (f && position >= 1 && n >= 3) {
        if (tampon.size() < n)
            tampon.resize(n);
        // The header must agree with the index: "(5)abcde" has h = 3 and b = 5, so only a record
        // of size 8 is accepted.
        if (f->litA(position - 1, tampon.data(), n) == n)
            bon = EnTeteTexteRecette(tampon.constData(), n, h, b) && h + b == n;
    }
    if (!bon) {
        MsgBox(QStringLiteral("Erreur lors de la lecture d'une recette. Redémarrez pour récupérer la dernière "
                              "sauvegarde."),
               IconeMessage::Exclamation, BoutonsMessage::Ok);
        // The code below uses h and b without another test, so it relies on this call not
        // returning.
        TermineProgramme(1);
    }
    const char *corps = tampon.constData() + h;
    // The mark is counted in the body's length: "(12)[Perso]abcde" has b = 12, and 5 bytes of text
    // remain once it is removed.
    if (b >= 7 && std::memcmp(corps, "[Perso]", 7) == 0) {
        personnelle = true;
        corps += 7;
        b -= 7;
    }
    return Codec1252::decode(QByteArray::fromRawData(corps, b));
}
} // namespace donnees::magasin

// Finds the entry's position through the index, then cuts six lines from a block read there. A
// number without a position, or a failed read, still returns an entry, so only ok tells whether it
// is complete.
EntreeRecette LitFicheRecette(int n, bool fichierTitrePartage, bool indexPartage, bool *ok)
{
    EntreeRecette e;
    if (ok)
        *ok = false;
    const bool titrePartage = fichierTitrePartage && g_fichierTitrePartage.estOuvert();
    IdentiteFichier idTitre;
    const FichierBrut *f = titrePartage ? &g_fichierTitrePartage
                                        : canalValide(g_cacheTitre, CheminsFichiers.CheminRecettes, &idTitre);
    qint64 position = 0;
    // With the shared entry file idTitre was never filled, so the copy cannot be checked against
    // it here; LitPositionTitre takes the identity itself when it needs one.
    if ((indexPartage && g_indexTitrePartage.estOuvert()) || titrePartage) {
        position = LitPositionTitre(n, indexPartage);
    } else if (n >= 1) {
        const CopieIndexTitre &c = copieTitre(idTitre);
        position = size_t(n) <= c.positions.size() ? c.positions[size_t(n - 1)] : 0;
    }
    bool complet = false;
    if (f && position >= 1) {
        thread_local QByteArray tampon;
        // Doubled until the six lines fit: an entry of 1300 bytes is read with 512, 1024, then
        // 2048. Each round starts again at the entry's first byte and overwrites the fields
        // already set.
        qint64 demande = 512;
        for (;;) {
            if (tampon.size() < demande)
                tampon.resize(demande);
            const qint64 lu = f->litA(position - 1, tampon.data(), demande);
            if (lu <= 0)
                break;
            // A short read is taken as the end of the file, where a last line without its line end
            // is accepted.
            const bool finFichier = lu < demande;
            QString *champs[6] = {&e.Titre, &e.CodesIngredients, &e.Categorie1, &e.Categorie2,
                                  &e.NbIngredientsRecette, &e.TypePlat};
            const char *d = tampon.constData();
            qint64 i = 0;
            int k = 0;
            bool assez = true;
            for (; k < 6 && i < lu; ++k) {
                qint64 fin;
                const qint64 suivant = FinDeLigne(d, lu, i, &fin);
                // A line cut by the end of the block (or a CR that may be followed by LF) needs more bytes.
                if (!finFichier && (fin >= lu || (d[fin] == '\r' && fin + 1 >= lu))) {
                    assez = false;
                    break;
                }
                *champs[k] = Codec1252::decode(QByteArray::fromRawData(d + i, fin - i));
                i = suivant;
            }
            // The lines read so far end exactly with the block: the next ones (an empty sixth line too)
            // lie past it.
            if (k < 6 && !finFichier)
                assez = false;
            if (!assez) {
                demande *= 2;
                continue;
            }
            // A file ending after the fifth line leaves k at 5: the fields read are kept, but the
            // entry is reported incomplete.
            complet = k == 6;
            break;
        }
    }
    // Applied to unread entries as well, so "2" does not prove that a sixth line was there.
    if (e.TypePlat.isEmpty())
        e.TypePlat = QStringLiteral("2");
    if (ok)
        *ok = complet;
    return e;
}

QString LitTexteRecette(qint64 position, double taille, bool &stocke, bool &personnelle)
{
    return litTexte(position, taille, stocke, personnelle, IdentiteDe(CheminsFichiers.CheminRecettes2));
}

// Reads the entry first, then the text. False means the entry or the text's record is missing; a
// record that does not match the text file ends the program in litTexte instead.
bool LitRecette(int n, EntreeRecette &entree, QString &texteStocke, bool &personnelle)
{
    bool ok = false;
    entree = LitFicheRecette(n, false, false, &ok);
    if (!ok || n < 1)
        return false;
    // One look at the text file serves both the index copy and the text's descriptor.
    const IdentiteFichier idTextes = IdentiteDe(CheminsFichiers.CheminRecettes2);
    const CopieIndexTexte &c = copieTexte(idTextes);
    const EnregIndexTexte r = size_t(n) <= c.enregs.size() ? c.enregs[size_t(n - 1)] : EnregIndexTexte{};
    // Catches a number beyond the index before litTexte, which would end the program on such a
    // size.
    if (r.Taille < 3)
        return false;
    bool stocke;
    texteStocke = litTexte(qint64(r.Position), r.Taille, stocke, personnelle, idTextes);
    return true;
}
