// One record of the ingredient base file: an ingredient, a group, a synonym or a dose.
// On disk it is 332 bytes, packed, little-endian, text fields Windows-1252 padded with NUL bytes;
// in memory it is a plain structure with the fields in the file's order.
#pragma once
#include <QByteArray>
#include <QString>

inline constexpr int TailleEnregIngredient = 332;
// Record numbers are stored in 16-bit fields: the base holds at most this many records.
inline constexpr int NbMaxEnregIngredients = 32767;
// Length of the text fields on disk.
inline constexpr int LongueurNomIngredient = 40;

struct EnregIngredient {
    bool ACTIF = false;              // record in use (false: marked for deletion)
    QString NOMAFFICHE;              // display name
    QString NOMSING;                 // searched name, singular
    QString NOMPLUR;                 // searched name, plural (may be empty)
    QString NOMSINGRECH;             // NOMSING with ' . ( ) turned into blanks
    QString NOMPLURRECH;             // NOMPLUR treated the same way
    float GROUPE = 0;                // a group's own number; else the group it belongs to (0 none)
    bool ESTGROUPE = false;
    bool DEFAUT = false;             // default ingredient of its group
    int NUMDEFAUT = 0;               // of a group: record of its default ingredient, -1 none
    float SOUSGROUPE = 0;            // of a group: the group containing it, -1 top level
    bool ESTSYNO = false;
    bool ESTDOSE = false;
    bool DOSE_GERE_DIETETIQUE = false;
    double POIDSC_DOSE = 0;          // of a dose: content in ml
    int RATTACHE = 0;                // of a synonym or dose: record it is attached to
    double CALCRU = 0, PROCRU = 0, GLUCRU = 0, LIPCRU = 0;
    double CALCUIT = 0, PROCUIT = 0, GLUCUIT = 0, LIPCUIT = 0;
    double POIDSM = 0;               // weight of one unit (of a dose: of the dose) in g
    double POIDSC = 0;               // weight of 1 ml in g
    bool APPROX = false;
    double TAUXPERTE = 0;            // loss rate in percent
    float CAT = 0;                   // ingredient category code
    float EtatIngredient = 0;        // search state: 0 none, 1 wanted, 2 required, 3 forbidden
    int RESERVE = 0;                 // occurrence counter of the statistics

    bool operator==(const EnregIngredient &) const = default;
};

// The 332 bytes of a record, field by field at their offsets.
QByteArray EncodeEnregIngredient(const EnregIngredient &e);
// Reads a record from 332 bytes; a shorter buffer reads as if padded with zero bytes.
EnregIngredient DecodeEnregIngredient(const char *octets, qsizetype taille);
inline EnregIngredient DecodeEnregIngredient(const QByteArray &octets)
{
    return DecodeEnregIngredient(octets.constData(), octets.size());
}
