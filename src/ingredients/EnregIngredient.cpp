/*
 * Converts an ingredient record between its structure and its fixed disk image. Encoding and
 * decoding share one table of byte offsets and go through a small writer and a small reader, whose
 * methods mirror each other type by type. A field added or moved must therefore change in the
 * table, the encoder and the decoder together, or files already written would be misread.
 */
#include "ingredients/EnregIngredient.h"
#include "platform/Codec1252.h"
#include <QtEndian>
#include <cstring>

namespace {
// Byte offsets of the fields.
enum Offset : int {
    // Fields are packed, so a double may start at an offset that is not a multiple of 8
    // (POIDSC_DOSE at 222). Each offset is the previous one plus the width of its field: 2 for
    // flags and integers, 4 for floats, 8 for doubles, 40 for texts.
    oACTIF = 0, oNOMAFFICHE = 2, oNOMSING = 42, oNOMPLUR = 82, oNOMSINGRECH = 122, oNOMPLURRECH = 162,
    oGROUPE = 202, oESTGROUPE = 206, oDEFAUT = 208, oNUMDEFAUT = 210, oSOUSGROUPE = 212,
    oESTSYNO = 216, oESTDOSE = 218, oDOSE_GERE_DIETETIQUE = 220, oPOIDSC_DOSE = 222, oRATTACHE = 230,
    oCALCRU = 232, oPROCRU = 240, oGLUCRU = 248, oLIPCRU = 256, oCALCUIT = 264, oPROCUIT = 272,
    oGLUCUIT = 280, oLIPCUIT = 288, oPOIDSM = 296, oPOIDSC = 304, oAPPROX = 312, oTAUXPERTE = 314,
    oCAT = 322, oEtatIngredient = 326, oRESERVE = 330
};
// Ties the table to the record size: the last field starts at 330 and takes 2 bytes, giving 332.
static_assert(oRESERVE + 2 == TailleEnregIngredient);

// Writes into a buffer owned by the caller, which must outlive it and not be resized meanwhile,
// since only the raw pointer is kept.
class Ecrivain {
public:
    explicit Ecrivain(QByteArray &b) : d(reinterpret_cast<uchar *>(b.data())) {}
    // Keeps the low 16 bits, so callers must stay within -32768..32767: 40000 would be stored as
    // -25536.
    void i16(int o, int v) { qToLittleEndian<qint16>(static_cast<qint16>(v), d + o); }
    // True is stored as -1 (bytes FF FF), the one value the reader accepts as true.
    void drapeau(int o, bool v) { i16(o, v ? -1 : 0); }
    void f32(int o, float v) { qToLittleEndian<float>(v, d + o); }
    void f64(int o, double v) { qToLittleEndian<double>(v, d + o); }
    void texte(int o, const QString &v)
    {
        // Cut to 40 characters before encoding, so that with one byte per character the copy
        // cannot run into the next field. A shorter text leaves the rest of the field as the zero
        // bytes of the fresh buffer, and a full one has no ending NUL.
        const QByteArray octets = Codec1252::encode(v.left(LongueurNomIngredient));
        std::memcpy(d + o, octets.constData(), size_t(octets.size()));
    }

private:
    uchar *d;
};

class Lecteur {
public:
    explicit Lecteur(const uchar *p) : d(p) {}
    int i16(int o) const { return qFromLittleEndian<qint16>(d + o); }
    // Any value but -1 reads as false, 1 included.
    bool drapeau(int o) const { return i16(o) == -1; }
    float f32(int o) const { return qFromLittleEndian<float>(d + o); }
    double f64(int o) const { return qFromLittleEndian<double>(d + o); }
    // The characters before the first NUL of the field.
    QString texte(int o) const
    {
        const char *debut = reinterpret_cast<const char *>(d + o);
        const void *nul = std::memchr(debut, 0, LongueurNomIngredient);
        // Without a NUL the text fills the whole field, so the length falls back to 40.
        const qsizetype n = nul ? static_cast<const char *>(nul) - debut : LongueurNomIngredient;
        return Codec1252::decode(QByteArray::fromRawData(debut, n));
    }

private:
    const uchar *d;
};
}

QByteArray EncodeEnregIngredient(const EnregIngredient &e)
{
    // The zero fill provides the padding of the text fields, which the writer does not add itself.
    QByteArray b(TailleEnregIngredient, '\0');
    Ecrivain w(b);
    w.drapeau(oACTIF, e.ACTIF);
    w.texte(oNOMAFFICHE, e.NOMAFFICHE);
    w.texte(oNOMSING, e.NOMSING);
    w.texte(oNOMPLUR, e.NOMPLUR);
    w.texte(oNOMSINGRECH, e.NOMSINGRECH);
    w.texte(oNOMPLURRECH, e.NOMPLURRECH);
    w.f32(oGROUPE, e.GROUPE);
    w.drapeau(oESTGROUPE, e.ESTGROUPE);
    w.drapeau(oDEFAUT, e.DEFAUT);
    w.i16(oNUMDEFAUT, e.NUMDEFAUT);
    w.f32(oSOUSGROUPE, e.SOUSGROUPE);
    w.drapeau(oESTSYNO, e.ESTSYNO);
    w.drapeau(oESTDOSE, e.ESTDOSE);
    w.drapeau(oDOSE_GERE_DIETETIQUE, e.DOSE_GERE_DIETETIQUE);
    w.f64(oPOIDSC_DOSE, e.POIDSC_DOSE);
    w.i16(oRATTACHE, e.RATTACHE);
    w.f64(oCALCRU, e.CALCRU);
    w.f64(oPROCRU, e.PROCRU);
    w.f64(oGLUCRU, e.GLUCRU);
    w.f64(oLIPCRU, e.LIPCRU);
    w.f64(oCALCUIT, e.CALCUIT);
    w.f64(oPROCUIT, e.PROCUIT);
    w.f64(oGLUCUIT, e.GLUCUIT);
    w.f64(oLIPCUIT, e.LIPCUIT);
    w.f64(oPOIDSM, e.POIDSM);
    w.f64(oPOIDSC, e.POIDSC);
    w.drapeau(oAPPROX, e.APPROX);
    w.f64(oTAUXPERTE, e.TAUXPERTE);
    w.f32(oCAT, e.CAT);
    w.f32(oEtatIngredient, e.EtatIngredient);
    w.i16(oRESERVE, e.RESERVE);
    return b;
}

EnregIngredient DecodeEnregIngredient(const char *octets, qsizetype taille)
{
    // Decoding works on a zeroed local copy, so each field can be read without a bounds check. A
    // null or empty input gives a record with empty names, zero numbers and false flags; bytes
    // beyond 332 are ignored.
    uchar tampon[TailleEnregIngredient] = {};
    if (octets && taille > 0)
        std::memcpy(tampon, octets, size_t(qMin<qsizetype>(taille, TailleEnregIngredient)));
    const Lecteur r(tampon);
    EnregIngredient e;
    e.ACTIF = r.drapeau(oACTIF);
    e.NOMAFFICHE = r.texte(oNOMAFFICHE);
    e.NOMSING = r.texte(oNOMSING);
    e.NOMPLUR = r.texte(oNOMPLUR);
    e.NOMSINGRECH = r.texte(oNOMSINGRECH);
    e.NOMPLURRECH = r.texte(oNOMPLURRECH);
    e.GROUPE = r.f32(oGROUPE);
    e.ESTGROUPE = r.drapeau(oESTGROUPE);
    e.DEFAUT = r.drapeau(oDEFAUT);
    e.NUMDEFAUT = r.i16(oNUMDEFAUT);
    e.SOUSGROUPE = r.f32(oSOUSGROUPE);
    e.ESTSYNO = r.drapeau(oESTSYNO);
    e.ESTDOSE = r.drapeau(oESTDOSE);
    e.DOSE_GERE_DIETETIQUE = r.drapeau(oDOSE_GERE_DIETETIQUE);
    e.POIDSC_DOSE = r.f64(oPOIDSC_DOSE);
    e.RATTACHE = r.i16(oRATTACHE);
    e.CALCRU = r.f64(oCALCRU);
    e.PROCRU = r.f64(oPROCRU);
    e.GLUCRU = r.f64(oGLUCRU);
    e.LIPCRU = r.f64(oLIPCRU);
    e.CALCUIT = r.f64(oCALCUIT);
    e.PROCUIT = r.f64(oPROCUIT);
    e.GLUCUIT = r.f64(oGLUCUIT);
    e.LIPCUIT = r.f64(oLIPCUIT);
    e.POIDSM = r.f64(oPOIDSM);
    e.POIDSC = r.f64(oPOIDSC);
    e.APPROX = r.drapeau(oAPPROX);
    e.TAUXPERTE = r.f64(oTAUXPERTE);
    e.CAT = r.f32(oCAT);
    e.EtatIngredient = r.f32(oEtatIngredient);
    e.RESERVE = r.i16(oRESERVE);
    return e;
}
