; No band plan: choosing it in the Setup menu switches the band plan off. The logging
; screen then shows no band segment, and the mode does not follow a band plan.
