#!/usr/bin/env python3
"""Loopback SMTP server for the mail tests (aiosmtpd).

Modes:
  plain           no TLS; AUTH (when --user is given) accepted in clear text
  starttls        STARTTLS required before anything else; AUTH required after it
  starttls-noauth STARTTLS required; no AUTH offered at all
  implicit        TLS from the first byte (smtps); AUTH required
Recipients containing "refuse" are refused with 550. Each accepted message is
saved as OUT/N.eml, its envelope as OUT/N.env. Every AUTH attempt appends a
line to OUT/auth.log. Prints the port on its first line; runs until killed.
"""
import argparse
import asyncio
import logging
import os
import socket
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, out, offer_auth):
        self.out = out
        self.offer_auth = offer_auth
        self.count = 0

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.offer_auth:
            return responses
        return [r for r in responses if not r.startswith("250-AUTH")]

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if "refuse" in address:
            return "550 5.1.1 Destinatario sconosciuto"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.out, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".env", "w") as f:
            f.write("\n".join([envelope.mail_from] + envelope.rcpt_tos) + "\n")
        return "250 Messaggio accettato"


def make_authenticator(out, user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        with open(os.path.join(out, "auth.log"), "a") as log:
            log.write("%s tls=%s\n" % (mechanism, session.ssl is not None))
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login == user.encode()
              and auth_data.password == password.encode())
        return AuthResult(success=ok, handled=False)
    return authenticate


def main():
    # The server's own notices (clear-text AUTH allowed on purpose in the plain
    # and implicit modes) would only clutter the test output.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--mode", default="plain",
                        choices=["plain", "starttls", "starttls-noauth", "implicit"])
    parser.add_argument("--out", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    args = parser.parse_args()

    context = None
    if args.mode != "plain":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    handler = Handler(args.out, offer_auth=args.mode != "starttls-noauth")
    options = dict(hostname="localhost", decode_data=False)
    if args.user:
        options["authenticator"] = make_authenticator(args.out, args.user, args.password)
    if args.mode == "plain":
        options["auth_require_tls"] = False
    elif args.mode == "starttls":
        options.update(tls_context=context, require_starttls=True, auth_required=True, auth_require_tls=True)
    elif args.mode == "starttls-noauth":
        options.update(tls_context=context, require_starttls=True)
    else:
        options.update(auth_required=True, auth_require_tls=False)

    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(8)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server_ssl = context if args.mode == "implicit" else None
    loop.run_until_complete(loop.create_server(lambda: SMTP(handler, **options), sock=listener, ssl=server_ssl))
    print(listener.getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    sys.exit(main())
