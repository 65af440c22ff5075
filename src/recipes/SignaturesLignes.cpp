// The signature line of one recipe: written from a profile or from word lists, and read back.
#include "recipes/RecettesSimilaires.h"
#include "recipes/SimilairesInterne.h"
#include "shared/ClsCRC32.h"
#include "shared/FonctionsChaine.h"
#include "shared/ListeAuto.h"
#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <vector>

using namespace similarite;

namespace similarite {

// The caller provides enough room at o; no terminating zero is written. Total 87, recipe 12 and
// one word counted 3 times with CRC 0A1B2C3D give "0087/00012/0030A1B2C3D". Signatures::placeA
// works out the line's length from these same widths, so both must change together.
char *ecritLigneSignature(char *o, int numero, qint64 total, const MotSignature *mots, size_t nb)
{
    o = ecritChiffres(o, quint64(std::max<qint64>(0, total)), 4);
    *o++ = '/';
    o = ecritChiffres(o, quint64(std::max(0, numero)), 5);
    for (size_t k = 0; k < nb; ++k) {
        *o++ = '/';
        // Three digits are a minimum: 1200 takes four, which lengthens the field.
        const quint32 n = mots[k].nombre;
        if (n < 1000) {
            o[0] = char('0' + n / 100);
            o[1] = char('0' + n / 10 % 10);
            o[2] = char('0' + n % 10);
            o += 3;
        } else {
            o = ecritChiffres(o, n, 3);
        }
        // High byte first, always eight digits: the reader relies on this to separate the CRC from
        // the count.
        for (int d = 24; d >= 0; d -= 8) {
            std::memcpy(o, kHexOctets[(mots[k].crc >> d) & 0xFF].data(), 2);
            o += 2;
        }
    }
    return o;
}

} // namespace similarite

namespace {

void ligneSignature(QByteArray &out, int numero, qint64 total, const std::vector<MotSignature> &mots)
{
    // At most 20 digits per number, 8 per CRC and a slash each.
    out.resize(qsizetype(2 * 21 + mots.size() * 30));
    // Cuts the buffer from its upper bound to the bytes really written.
    out.resize(ecritLigneSignature(out.data(), numero, total, mots.data(), mots.size()) - out.data());
}

} // namespace

QString CalculeSignatureRecette(int numero, const ListeAuto &mots, const ListeAuto &nombres, qint64 total)
{
    std::vector<MotSignature> v;
    // The two lists run in step, by index; a negative count becomes 0.
    for (int k = 0; k < mots.NbElementsListe(); ++k)
        v.push_back({clsCRC32::CRCdeChaine(mots.RenvoieElement(k)).toUInt(nullptr, 16),
                     quint32(std::max(0.0, LitNombre(nombres.RenvoieElement(k))))});
    QByteArray ligne;
    ligneSignature(ligne, numero, total, v);
    return QString::fromLatin1(ligne);
}

QString CalculeSignatureRecette(int numero, const ProfilCompact &profil)
{
    QByteArray ligne;
    ligneSignature(ligne, numero, profil.total, profil.mots);
    return QString::fromLatin1(ligne);
}

// On false, the profile may be partly filled, as the words before the bad field stay in it.
bool LitSignatureRecette(QStringView ligne, int &numero, ProfilCompact &profil)
{
    profil.total = 0;
    profil.mots.clear();
    const auto champs = ligne.split(u'/');
    if (champs.size() < 2)
        return false;
    bool ok1 = false, ok2 = false;
    profil.total = champs[0].toLongLong(&ok1);
    numero = champs[1].toInt(&ok2);
    if (!ok1 || !ok2 || profil.total < 0)
        return false;
    for (qsizetype k = 2; k < champs.size(); ++k) {
        const QStringView c = champs[k];
        // At least one count digit plus the eight of the CRC.
        if (c.size() < 9)
            return false;
        bool okN = false, okC = false;
        // Cut from the right because the count's width varies: "12000A1B2C3D" gives 1200 and
        // 0A1B2C3D.
        const quint32 nombre = c.left(c.size() - 8).toUInt(&okN);
        const quint32 crc = c.right(8).toUInt(&okC, 16);
        if (!okN || !okC)
            return false;
        profil.mots.push_back({crc, nombre});
    }
    return true;
}
