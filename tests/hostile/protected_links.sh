# SPDX-License-Identifier: GPL-2.0-or-later
# Sourced by the hostile scripts for the cases of another user's link in a sticky folder anyone
# may write: the kernel refuses to follow such a link under fs.protected_symlinks=1 (Debian's
# default). protected_links_begin raises the setting to 1 where it is 0 and root may set it, and
# protected_links_end puts it back. The setting is the machine's: every test that changes or
# depends on it (test_platform's FileReplace too) holds the same lock meanwhile, so that none
# puts it back under another. Sets $protected_links to the setting in force (1, 0, or "" where
# it cannot be read) and $planted_owner to a user other than us.
protected_links_setting=/proc/sys/fs/protected_symlinks
protected_links_lock=/tmp/vorlan-protected-symlinks.lock
protected_links_raised=""
planted_owner=$(id -u nobody 2>/dev/null || echo 65534)

protected_links_begin() {
    protected_links=$(cat "$protected_links_setting" 2>/dev/null)
    [ "$(id -u)" = 0 ] || return 0
    exec {protected_links_fd}>>"$protected_links_lock" && flock "$protected_links_fd"
    protected_links=$(cat "$protected_links_setting" 2>/dev/null)
    if [ "$protected_links" = 0 ] && { echo 1 >"$protected_links_setting"; } 2>/dev/null; then
        protected_links_raised=1
        protected_links=$(cat "$protected_links_setting")
    fi
}

protected_links_end() {
    [ -n "$protected_links_raised" ] && echo 0 >"$protected_links_setting"
    protected_links_raised=""
    [ -n "${protected_links_fd:-}" ] && exec {protected_links_fd}>&-
    protected_links_fd=""
}
