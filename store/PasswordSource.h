#pragma once

#include <QString>

// Where the store gets the password for each login, in place of the settings' own. Asked afresh for every
// session it opens, so that no copy is kept between logins.
class PasswordSource {
public:
    virtual ~PasswordSource() = default;
    // The password for the logins about to be tried; throws Error, in words for the operator, when there is
    // none to be had.
    virtual QString password() = 0;
    // A server took that password.
    virtual void accepted() {}
    // Every server tried refused it as a wrong user or password. True: try the list again with a new one.
    virtual bool refused() { return false; }
    // Where the last password came from, in the operator's words ("la contraseña de la variable de entorno
    // FETCH_PUBLISHER_PASSWORD"), for the hint below a refused login; empty when there is nothing to say.
    virtual QString place() const { return {}; }
};
