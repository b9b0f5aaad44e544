#pragma once

#include <QByteArray>

// Public keys in PEM, as server_public_key_file holds one: an RSA one, and one of another kind (EC P-256).
inline const QByteArray rsaPublicKey = "-----BEGIN PUBLIC KEY-----\n"
                                       "MIGfMA0GCSqGSIb3DQEBAQUAA4GNADCBiQKBgQC+GUs0/jbFtVpqBhZ+jh6hWZau\n"
                                       "RtB9L1kj+azNzLZ2wGZCZIgsHL3z6sxWc3Cw9Jp1u1PWAt5rb7BAtG4NSEC8VYvP\n"
                                       "fCivOiN1Re0cMPm15ErAqmMTwLoXRtBEMCNm8YkhveZctVWlLQyNwaVgu3L3mGJE\n"
                                       "ru7Q+WRvjwjd1B+HvwIDAQAB\n"
                                       "-----END PUBLIC KEY-----\n";
inline const QByteArray ecPublicKey = "-----BEGIN PUBLIC KEY-----\n"
                                      "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEsyKYhblHjX8d0v2BWlma4m7MZsln\n"
                                      "83RfX+0YGe/4JN7f4kuOZ4oEPO1iU1s0bkNuNFdN9CBPMwjHUvL1r/zuTw==\n"
                                      "-----END PUBLIC KEY-----\n";
