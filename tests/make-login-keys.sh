#!/usr/bin/env bash
# The keys and certificates of the login tests, made with the openssl command into FOLDER, for a build whose
# tests cannot run it themselves (built for Windows, under Wine): NAME.pem (a certificate, or a public key)
# beside NAME.key, as tests/support/TestCertificates makes them.
#
#   tests/make-login-keys.sh FOLDER
set -euo pipefail
[ $# = 1 ] || { echo "usage: $0 FOLDER" >&2; exit 2; }
rm -rf "$1"
mkdir -p "$1"
cd "$1"
authority() { # authority NAME SUBJECT
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "$2" -keyout "$1.key" -out "$1.pem"
}
authority ca "/CN=Fetch Publisher test authority"
authority other "/CN=Some other authority"
openssl req -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -keyout server.key -out server.csr
echo "subjectAltName=IP:127.0.0.1" >server.ext
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
    -out server.pem
for name in rsa stranger; do
    openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out "$name.key"
    openssl pkey -in "$name.key" -pubout -out "$name.pem"
done
