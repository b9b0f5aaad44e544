#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// PEM files as the TLS libraries read them: the DER each well-formed block of a label holds (what lies
// between "-----BEGIN <label>-----" and "-----END <label>-----", in base64). Pure rules, checked before a
// file is handed to a library that would only fail later, or silently.
namespace pem {

// The decoded blocks of that label, in order; blocks that do not decode are left out.
QList<QByteArray> blocks(const QByteArray& text, QByteArrayView label);

// A DER SEQUENCE whose length, in short or long form, spans exactly the bytes given.
bool isSequence(QByteArrayView der);

// A SubjectPublicKeyInfo of an RSA key: the algorithm rsaEncryption, and a bit string holding a sequence
// of two integers (the modulus and the exponent).
bool isRsaPublicKeyInfo(QByteArrayView der);

} // namespace pem
