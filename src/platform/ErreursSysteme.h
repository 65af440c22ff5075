// The system's and Qt's error texts in French, for messages and reports: the system and Qt give them in
// English ("No such file or directory", "File name too long", "Host not found").
#pragma once
#include <QNetworkReply>
#include <QString>

class QFileDevice;

// The text of a system error number (errno); "erreur du système n° N" for one without a text here.
QString TexteErreurSysteme(int numero);
// The last error of a file: the system's error behind it when its text names one, else the kind of
// operation that failed.
QString TexteErreurFichier(const QFileDevice &fichier);
// A network error of a transfer; "" for NoError.
QString TexteErreurReseau(QNetworkReply::NetworkError erreur);
