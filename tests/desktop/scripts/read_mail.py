#!/usr/bin/env python3
"""read_mail.py MESSAGE OUT: parses MESSAGE with Python's email package and
writes to OUT what a mail reader would show, as NUL-separated pairs: name,
value, name, value...

  subject, from, to, cc, reply-to, date, message-id, receipt (the
  Disposition-Notification-To header), bcc, content-type and charset of the
  text, body (the decoded text); then, for each attachment, attachment (its
  file name) and data (its bytes in hexadecimal).
"""
import sys
from email import policy
from email.parser import BytesParser


def main():
    with open(sys.argv[1], "rb") as f:
        message = BytesParser(policy=policy.default).parse(f)
    fields = []
    for name in ("subject", "from", "to", "cc", "reply-to", "date", "message-id", "bcc"):
        fields += [name, str(message.get(name, ""))]
    fields += ["receipt", str(message.get("disposition-notification-to", ""))]
    body = message.get_body(preferencelist=("plain",))
    fields += ["content-type", body.get_content_type(), "charset", str(body.get_content_charset()),
               "body", body.get_content()]
    for part in message.iter_attachments():
        fields += ["attachment", part.get_filename() or "", "data", part.get_payload(decode=True).hex()]
    defects = [str(d) for part in message.walk() for d in part.defects]
    fields += ["defects", ";".join(defects)]
    with open(sys.argv[2], "wb") as out:
        out.write(b"".join(f.encode("utf-8") + b"\0" for f in fields))
    return 0


if __name__ == "__main__":
    sys.exit(main())
