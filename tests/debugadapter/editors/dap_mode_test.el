;;; Emacs dap-mode (batch) against ferrox --dap on sum.asm: a breakpoint on NEXT's line set as a user sets
;;; it, launch, the stack and the registers where it stops, continue to the same breakpoint (the next
;;; entry), then without it to the end. Prints what it saw, one line each, on standard error.
(package-activate-all)
(setq dap-auto-configure-features nil
      dap-breakpoints-file (expand-file-name "dap-breakpoints" user-emacs-directory))
(require 'dap-mode)
(dap-register-debug-provider
 "ferrox"
 (lambda (conf) (plist-put conf :dap-server-path (list (getenv "FERROX") "--dap")) conf))

(defun wait-until (pred secs)
  (let ((deadline (+ (float-time) secs)))
    (while (and (not (funcall pred)) (< (float-time) deadline))
      (accept-process-output nil 0.05))
    (funcall pred)))

(defun request (command args)
  "COMMAND's response body from the current session, through dap-mode's own plumbing."
  (let (response)
    (dap--send-message (dap--make-request command args)
                       (lambda (r) (setq response r))
                       (dap--cur-session))
    (unless (wait-until (lambda () response) 10) (message "no response to %s" command))
    (unless (eq (gethash "success" response) t)
      (message "%s failed: %s" command (gethash "message" response)))
    (gethash "body" response)))

(defvar stops 0)
(add-hook 'dap-stopped-hook (lambda (_session) (setq stops (1+ stops))))
(defvar ended nil)
(add-hook 'dap-terminated-hook (lambda (_session) (setq ended t)))

(defun show-where-stopped ()
  ;; dap-mode reads JSON arrays as lists.
  (let* ((frames (gethash "stackFrames" (request "stackTrace" (list :threadId 1))))
         (i 0))
    (dolist (frame frames)
      (message "frame %d: %s %s:%s" i (gethash "name" frame)
               (file-name-nondirectory (or (gethash "path" (gethash "source" frame)) "?"))
               (gethash "line" frame))
      (setq i (1+ i)))
    (when frames
      (dolist (scope (gethash "scopes" (request "scopes" (list :frameId (gethash "id" (car frames))))))
        (let ((vars (gethash "variables"
                             (request "variables"
                                      (list :variablesReference (gethash "variablesReference" scope))))))
          (message "scope %s: %s" (gethash "name" scope)
                   (mapconcat (lambda (v) (format "%s=%s" (gethash "name" v) (gethash "value" v)))
                              vars " ")))))))

(find-file (getenv "PROGRAM"))
(goto-char (point-min))
(re-search-forward "^NEXT\\b")
(dap-breakpoint-add)
;; As the README's template: the program is the open file.
(dap-debug (list :type "ferrox" :request "launch" :name "sum" :program "${file}"))

(message "stopped: %s" (wait-until (lambda () (>= stops 1)) 20))
(show-where-stopped)
(dap-continue (dap--cur-session) 1)
(message "stopped again: %s" (wait-until (lambda () (>= stops 2)) 20))
(show-where-stopped)
;; Without the breakpoint the loop runs out and the program returns to the monitor.
(with-current-buffer (find-buffer-visiting (getenv "PROGRAM"))
  (goto-char (point-min))
  (re-search-forward "^NEXT\\b")
  (call-interactively #'dap-breakpoint-delete))
(let ((session (dap--cur-session)))
  (dap-continue session 1)
  (message "ended: %s" (wait-until (lambda () ended) 20))
  (with-current-buffer (dap--debug-session-output-buffer session)
    (message "output: %s" (replace-regexp-in-string "\n" "|" (buffer-string)))))
