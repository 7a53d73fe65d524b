# bash completion for orvik
_orvik() {
  local cur prev
  cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"
  if [ "$COMP_CWORD" -eq 1 ]; then
    COMPREPLY=($(compgen -W "toggle query filter dmenu settings --verbose --help --version" -- "$cur"))
    return
  fi
  case "${COMP_WORDS[1]}" in
    query)
      [[ "$cur" == -* ]] && COMPREPLY=($(compgen -W "--json --verbose --help" -- "$cur"))
      ;;
    filter)
      [[ "$cur" == -* ]] && COMPREPLY=($(compgen -W "--json --help" -- "$cur"))
      ;;
    dmenu)
      [ "$prev" = "--prompt" ] && return
      COMPREPLY=($(compgen -W "--prompt --help" -- "$cur"))
      ;;
    settings)
      [ "$COMP_CWORD" -eq 2 ] && COMPREPLY=($(compgen -W "general quicklinks insights about" -- "$cur"))
      ;;
  esac
}
complete -F _orvik orvik
