// Whole-file encipherment with the PC1 byte-stream cipher, 128-bit key form (16-byte key).
// The recipe photos (".CRY" files) are enciphered with it, only the first of every four 5000-byte
// blocks going through the cipher.
#pragma once
#include <QString>
#include <functional>

// Called with the whole percentage done (0 to 100) each time it changes, then 100 at the end.
using ProgressionCryptage = std::function<void(int pourcent)>;

// Enciphers (crypte true) or deciphers (crypte false) the file source into the file destination,
// which is replaced. Blocks 1, pas + 1, 2 pas + 1, ... of 5000 bytes go through the cipher, the
// others are copied unchanged (pas 1 or less: every block). The key is the password's Windows-1252
// bytes padded with zeros to 16 bytes.
// A password of more than 16 characters is refused with the message "The password must be <=16
// characters" and nothing is opened or written. Returns false when the password is refused or the
// source cannot be read or the destination written (the destination is then left as it was).
bool CrypteFichier(bool crypte, const QString &motDePasse, const QString &source, const QString &destination,
                   int pas, const ProgressionCryptage &progression = {});
